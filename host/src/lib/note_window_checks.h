// The checks of `kelda_new_window`, in their order. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/note_windows.h"

namespace wenlo::host {

inline constexpr std::string_view kNoteRefusal = "Only a local app window can open a note window";
inline constexpr std::string_view kInvalidCapability = "Invalid window capability";
inline constexpr std::string_view kNoteLimit = "Up to eight note windows can be open at once";

// For a caller seen as (label, current URL): on success a place among the note windows has been
// claimed and the window number taken; otherwise the refusal text.
struct NoteWindowGrant {
    bool granted = false;
    std::uint64_t number = 0;
    std::string refusal;
};
NoteWindowGrant check_new_window(NoteWindows& notes, std::string_view caller_label,
                                 std::string_view caller_uri, std::string_view token);

} // namespace wenlo::host
