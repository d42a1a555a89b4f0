#pragma once
// Records and bodies as the store holds them: immutable once made, shared between states, and
// each with its JSON text cached so that unchanged ones are never serialised twice.

#include "store/json.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::store {

class Record {
public:
    explicit Record(json::object value);

    const json::object& value() const { return value_; }
    const std::string& id() const { return id_; }
    const std::string& type() const { return type_; }
    // The member, or nullptr.
    const json::value* get(std::string_view key) const { return member(value_, key); }
    // The member as a string, or empty.
    std::string_view text(std::string_view key) const;
    // The member as an object, or nullptr.
    const json::object* object(std::string_view key) const { return objectMember(value_, key); }
    // The ids the record also answers to (its `ids` list).
    const std::vector<std::string>& aliases() const { return aliases_; }
    // The folder the record is listed under by the store: `parent` of a folder, `body.folder` of
    // an item, else `folder`; empty when that member is not text (a root), nullopt without it.
    const std::optional<std::string>& listedUnder() const { return listedUnder_; }
    // Its note's slug (`body.slug`), else its own `slug`.
    const std::string& noteSlug() const { return noteSlug_; }
    // The compact JSON text of the record, made once.
    const std::string& json() const;
    // The title that page titles are compared by (a note's own `body.title` first), after name
    // normalisation; made once.
    const std::string& normalTitle() const;

private:
    json::object value_;
    std::string id_;
    std::string type_;
    // Read from the value once, since the store's indexes ask for them in every state.
    std::vector<std::string> aliases_;
    std::optional<std::string> listedUnder_;
    std::string noteSlug_;
    mutable std::optional<std::string> json_;
    mutable std::optional<std::string> normalTitle_;
};

using RecordPtr = std::shared_ptr<const Record>;

RecordPtr makeRecord(json::object value);

class Body {
public:
    explicit Body(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    // The Git blob SHA-1 of the text, computed once.
    const std::string& tag() const;
    // The text as a JSON string literal, made once.
    const std::string& json() const;

private:
    std::string text_;
    mutable std::optional<std::string> tag_;
    mutable std::optional<std::string> json_;
};

using BodyPtr = std::shared_ptr<const Body>;

BodyPtr makeBody(std::string text);

}  // namespace wenlo::store
