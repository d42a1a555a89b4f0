#pragma once
// The notebook's shape and limits: attachments, revisions, templates, saved views, bookmarks.

#include "store/json.hpp"

namespace wenlo::store {

// Throws an `invalid` OpError with the first failing rule's message.
void validateNotebook(const json::value& notebook);
// An attachment alone ("Invalid attachment (maximum 8 MiB per file)").
void validateAttachment(const json::value& attachment);

}  // namespace wenlo::store
