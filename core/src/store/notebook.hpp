#pragma once
// The notebook's shape and limits: attachments, revisions, templates, saved views, bookmarks.

#include "store/json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::store {

// Throws an `invalid` OpError with the first failing rule's message.
void validateNotebook(const json::value& notebook);
// An attachment alone ("Invalid attachment (maximum 8 MiB per file)").
void validateAttachment(const json::value& attachment);

// Room for one more stroke in a drawing of `strokes` strokes holding `points` points: the points
// the stroke may take, or nothing when the drawing is full (2000 strokes or 100000 points).
std::optional<std::size_t> strokeRoom(std::size_t strokes, std::size_t points);
// The name an uploaded file is stored under: control characters, "/" and "\" become "_", cut
// to 240 characters (never inside one), "Attachment" when blank.
std::string uploadName(std::string_view fileName);

// Field rules shared by the notebook's parts.
// A resource id: 1–100 characters of a-z, A-Z, 0-9, ":", "_" and "-".
bool isResourceId(const json::value* value);
// A text of `min` to `max` UTF-16 units.
bool textUpTo(const json::value* value, std::size_t max, std::size_t min = 0);
// A control character: C0, DEL or C1.
bool hasControl(std::string_view text);
// The form type/subtype of letters, digits, "_", ".", "+" and "-", at most 120 characters.
bool isMime(std::string_view text);

}  // namespace wenlo::store
