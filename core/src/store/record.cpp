/*
 * Builds the store's records and bodies. The record constructor reads id, type, aliases, the
 * folder the record is listed under and the note slug out of the JSON once. The JSON text, the
 * normalised title and the body tag are worked out on first request and kept in mutable optionals.
 * makeRecord and makeBody wrap each one in a shared pointer to const.
 */
#include "store/record.hpp"

#include "store/ids.hpp"
#include "store/names.hpp"

namespace wenlo::store {

// A member that is missing or of the wrong kind leaves its field empty; for example, `ids` of
// ["a", 3] gives the aliases {"a"}.
Record::Record(json::object value) : value_(std::move(value)) {
    if (const auto* id = stringMember(value_, "id")) {
        id_ = std::string(*id);
    }
    if (const auto* type = stringMember(value_, "type")) {
        type_ = std::string(*type);
    }
    if (const auto* ids = arrayMember(value_, "ids")) {
        for (const auto& alias : *ids) {
            if (const auto* text = alias.if_string()) {
                aliases_.emplace_back(*text);
            }
        }
    }
    const auto* body = objectMember(value_, "body");
    // A folder is placed by `parent`, an item by `body.folder` (nullptr without a body object),
    // and every other type by `folder`.
    const json::value* place = type_ == "folder" ? member(value_, "parent")
                               : type_ == "item" ? (body ? member(*body, "folder") : nullptr)
                                                 : member(value_, "folder");
    if (place) {
        // A present but non-text value, such as a root folder's null parent, still sets an empty
        // string, so nullopt means the member is absent.
        listedUnder_ = place->is_string() ? std::string(place->get_string()) : std::string();
    }
    const auto* slug = body ? stringMember(*body, "slug") : nullptr;
    noteSlug_ = slug ? std::string(*slug) : std::string(text("slug"));
}

std::string_view Record::text(std::string_view key) const {
    const auto* value = stringMember(value_, key);
    return value ? std::string_view(*value) : std::string_view();
}

const std::string& Record::json() const {
    if (!json_) {
        json_ = json::serialize(value_);
    }
    return *json_;
}

const std::string& Record::normalTitle() const {
    if (!normalTitle_) {
        std::string_view title = text("title");
        // The body's title replaces the top-level one only when it is text.
        if (const auto* body = object("body")) {
            if (const auto* own = stringMember(*body, "title")) {
                title = *own;
            }
        }
        normalTitle_ = normalizeName(title);
    }
    return *normalTitle_;
}

RecordPtr makeRecord(json::object value) { return std::make_shared<const Record>(std::move(value)); }

const std::string& Body::tag() const {
    if (!tag_) {
        tag_ = bodyTag(text_);
    }
    return *tag_;
}

const std::string& Body::json() const {
    if (!json_) {
        json_ = json::serialize(json::value(json::string_view(text_)));
    }
    return *json_;
}

BodyPtr makeBody(std::string text) { return std::make_shared<const Body>(std::move(text)); }

}  // namespace wenlo::store
