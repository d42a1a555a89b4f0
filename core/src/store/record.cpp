#include "store/record.hpp"

#include "store/ids.hpp"
#include "store/names.hpp"

namespace wenlo::store {

Record::Record(json::object value) : value_(std::move(value)) {
    if (const auto* id = stringMember(value_, "id")) {
        id_ = std::string(*id);
    }
    if (const auto* type = stringMember(value_, "type")) {
        type_ = std::string(*type);
    }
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
