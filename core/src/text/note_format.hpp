#pragma once
// The editor's formatting commands on a text and a selection, and the Markdown of the link form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

struct FormatResult {
    std::string text;
    std::size_t from = 0; // the selection afterwards, byte offsets
    std::size_t to = 0;
};

// Whether `command` is one of the command ids: bold, italic, text, h1 … h6, bullet, numbered,
// checklist, quote, strike, inline-code, code-block, link, divider, table, clear.
bool isFormatCommand(std::string_view command);

// Applies a command to the selection [from, to) (byte offsets on character boundaries). `link`
// leaves the text as it is: the link form asks for the address and calls `linkMarkdown`.
FormatResult formatText(std::string_view text, std::size_t from, std::size_t to,
                        std::string_view command);

// "[text](address)" for the link form, or nothing when the address is not one a note may link
// to ("#/…", "http:", "https:", "mailto:", any case, without line breaks). Brackets and
// backslashes of the text are escaped and its line breaks become blanks; the address's
// parentheses, blanks, "<" and ">" are percent-encoded. An empty text links the address itself.
std::optional<std::string> linkMarkdown(std::string_view text, std::string_view address);

} // namespace wenlo::text
