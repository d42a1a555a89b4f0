/*
 * Recognises window labels, builds note-window labels and checks the shape of window tokens, using
 * plain ASCII character tests that do not depend on the locale.
 */
#include "lib/labels.h"

#include "lib/config.h"

namespace wenlo::host {
namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr std::string_view kNotePrefix = "note-";

} // namespace

bool is_note_window_label(std::string_view label) {
    if (!label.starts_with(kNotePrefix)) {
        return false;
    }
    // For example, "note-12" leaves "12" and passes, while "note-" and "note-1a" fail.
    const std::string_view digits = label.substr(kNotePrefix.size());
    if (digits.empty()) {
        return false;
    }
    for (char c : digits) {
        if (!is_ascii_digit(c)) {
            return false;
        }
    }
    return true;
}

bool is_local_app_window_label(std::string_view label) {
    return label == kMainWindowLabel || is_note_window_label(label);
}

std::string note_window_label(std::uint64_t n) {
    // note_window_label(3) gives "note-3", which is_note_window_label accepts.
    return std::string(kNotePrefix) + std::to_string(n);
}

bool is_valid_window_token(std::string_view token) {
    // Only length and alphabet are checked; where the hyphens stand is not.
    if (token.size() != 36) {
        return false;
    }
    for (char c : token) {
        if (!is_hex_digit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

} // namespace wenlo::host
