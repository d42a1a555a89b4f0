/*
 * Runs the note-window checks in a fixed order: first the caller's label and origin, then the
 * token's shape, then the count limit. A place is claimed only after both earlier checks pass, so
 * a refused call never holds a place that would need giving back. A granted result carries a fresh
 * window number.
 */
#include "lib/note_window_checks.h"

#include "lib/labels.h"
#include "lib/origins.h"

namespace wenlo::host {

NoteWindowGrant check_new_window(NoteWindows& notes, std::string_view caller_label,
                                 std::string_view caller_uri, std::string_view token) {
    if (!is_local_app_window_label(caller_label) || !is_application_origin(caller_uri)) {
        return {false, 0, std::string(kNoteRefusal)};
    }
    if (!is_valid_window_token(token)) {
        return {false, 0, std::string(kInvalidCapability)};
    }
    if (!notes.try_claim()) {
        return {false, 0, std::string(kNoteLimit)};
    }
    return {true, notes.next_number(), {}};
}

} // namespace wenlo::host
