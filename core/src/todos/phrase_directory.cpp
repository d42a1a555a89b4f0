#include "todos/phrase_directory.hpp"

#include "text/words.hpp"

namespace wenlo::todos {

std::optional<std::string> PhraseDirectory::oldestWith(std::initializer_list<const char*> types,
                                                       const char* field,
                                                       std::string_view key) const {
    store::RecordPtr oldest;
    for (const char* type : types) {
        for (const store::RecordPtr& record : state_.ofType(type)) {
            if (text::lowerCase(record->text(field)) != key) {
                continue;
            }
            auto created = record->text("created");
            if (!oldest || created < oldest->text("created") ||
                (created == oldest->text("created") && record->id() < oldest->id())) {
                oldest = record;
            }
        }
    }
    return oldest ? std::optional(oldest->id()) : std::nullopt;
}

std::optional<std::string> PhraseDirectory::tagOwner(std::string_view tag) const {
    return tag.empty() ? std::nullopt : oldestWith({"project", "place"}, "tag", tag);
}

std::optional<std::string> PhraseDirectory::handleOwner(std::string_view handle) const {
    return handle.empty() ? std::nullopt : oldestWith({"person", "org"}, "handle", handle);
}

} // namespace wenlo::todos
