/*
 * Turns a suggested download name into a bare file name without control characters or outer
 * spaces. It then numbers the name until the caller's taken test accepts it.
 */
#include "lib/download_names.h"

namespace wenlo::host {
namespace {

constexpr std::string_view kFallbackName = "download";

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string numbered(const std::string& name, int number) {
    // The extension runs from the last dot; a leading dot or a blank after it makes it none.
    const auto dot = name.rfind('.');
    // For example, "report.pdf" gives "report (2).pdf", ".bashrc" gives ".bashrc (2)", and "v1.
    // final", with a blank after its dot, gives "v1. final (2)".
    const bool has_extension =
        dot != std::string::npos && dot != 0 && name.find(' ', dot) == std::string::npos;
    const auto stem_end = has_extension ? dot : name.size();
    return name.substr(0, stem_end) + " (" + std::to_string(number) + ")" + name.substr(stem_end);
}

} // namespace

std::string download_file_name(std::string_view suggested) {
    // Keeps only what follows the last slash or backslash, so "a/b\\c.txt" gives "c.txt".
    if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
        suggested.remove_prefix(slash + 1);
    }
    std::string name;
    for (const char c : suggested) {
        if (!is_control(c)) {
            name += c;
        }
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string(kFallbackName);
    }
    // Trims only spaces; tabs and other control characters were already dropped above.
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name == "." || name == "..") {
        return std::string(kFallbackName);
    }
    return name;
}

std::string unique_file_name(const std::string& name,
                             const std::function<bool(const std::string&)>& taken) {
    std::string candidate = name;
    // Each candidate is numbered from the original name, so the sequence is "a (1).txt", "a
    // (2).txt", and never "a (1) (2).txt".
    for (int number = 1; taken(candidate); ++number) {
        candidate = numbered(name, number);
    }
    return candidate;
}

} // namespace wenlo::host
