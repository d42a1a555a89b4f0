// Window labels and note-window tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::host {

// `main`, or `note-` followed by one or more ASCII digits and nothing else (case-sensitive).
bool is_local_app_window_label(std::string_view label);

// True for labels of the form `note-<digits>` (the windows counted towards the limit of eight).
bool is_note_window_label(std::string_view label);

std::string note_window_label(std::uint64_t n);

// Exactly 36 characters, each an ASCII hexadecimal digit (either case) or `-`.
bool is_valid_window_token(std::string_view token);

} // namespace wenlo::host
