#pragma once
// Attachment lines in a note's text: a line holding nothing but "![[kelda-attachment:<id>]]"
// (blanks around it allowed) places that file or drawing there. Inserting, moving and removing
// such lines keeps each marker alone on its line.

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

// The attachment id of a line, when the line is an attachment line.
std::optional<std::string> lineAttachmentId(std::string_view line);

// The marker line of an attachment id.
std::string attachmentMarker(std::string_view id);

// Inserts the attachment's line at byte offset `at`, with a line break before it unless `at`
// starts a line and one after it unless `at` is the end of the text.
std::string insertAttachmentLine(std::string_view text, std::size_t at, std::string_view id);

// Moves the first line of the attachment one line up (`by` < 0) or down (`by` > 0): it trades
// places with the line next to it. At the first or last line, or without such a line, the text
// stays as it is.
std::string moveAttachmentLine(std::string_view text, std::string_view id, int by);

// Deletes every line of the attachment with its line break.
std::string removeAttachmentLines(std::string_view text, std::string_view id);

} // namespace wenlo::text
