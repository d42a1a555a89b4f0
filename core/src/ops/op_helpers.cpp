/*
 * Argument readers and the link rules that the operations share. textArg is the base reader:
 * requireText adds the missing case, and most refusals here name the argument they concern.
 * applyLinks lays updates over an item's current links one key at a time. It checks each key's
 * shape and resolves record ids through resolveLink. At the end it checks that a recording time
 * still goes with a recording.
 */
#include "ops/op_helpers.hpp"

#include "store/ids.hpp"
#include "store/store_state.hpp"
#include "todos/todo_values.hpp"

#include <set>

namespace wenlo::ops {

using engine::OpError;

// Absent and null both give nullopt. A number, object or any other non-string is refused, not
// converted.
std::optional<std::string> textArg(const json::object& args, std::string_view name) {
    const json::value* value = store::member(args, name);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw OpError("invalid", std::string(name) + " must be text", std::string(name));
    }
    return std::string(value->get_string());
}

// Missing and null are both reported as required.
std::string requireText(const json::object& args, std::string_view name) {
    auto value = textArg(args, name);
    if (!value) {
        throw OpError("invalid", std::string(name) + " is required", std::string(name));
    }
    return *value;
}

// An absent or null at falls back to the context's current time. A present value that
// dateTimeValue can't read is refused with the field at.
std::string momentArg(const engine::Context& context, const json::object& args) {
    const json::value* at = store::member(args, "at");
    if (!at || at->is_null()) {
        return context.now();
    }
    auto time = todos::dateTimeValue(at);
    if (!time) {
        throw engine::invalid("Bad time", "at");
    }
    return *time;
}

// There are two separate refusals: no record at all is not-found, and a record of another type is
// invalid and names its title.
store::RecordPtr mustItem(const engine::Context& context, const std::string& id) {
    store::RecordPtr record = context.get(id);
    if (!record) {
        throw OpError("not-found", "Record not found");
    }
    if (record->type() != "item") {
        throw engine::invalid(store::displayTitleOf(*record) + " isn't a todo, event or note");
    }
    return record;
}

namespace {

// Accepts mail:t_ followed by 16 to 64 characters (the bounds 23 and 71 minus the 7-character
// prefix). Each character must be a lowercase letter or a digit from 2 to 7, so uppercase letters
// and the digits 0, 1, 8 and 9 fail.
bool isMailThread(std::string_view text) {
    if (text.substr(0, 7) != "mail:t_" || text.size() < 23 || text.size() > 71) {
        return false;
    }
    for (char c : text.substr(7)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'))) {
            return false;
        }
    }
    return true;
}

// Resolves one link entry and returns the resolved record's id, not the text it was given. people
// accepts a person or an org, project and place need that exact type, and about accepts any record
// type.
std::string resolveLink(const engine::Context& context, const std::string& key,
                        const json::value& value) {
    if (!value.is_string()) {
        throw OpError("invalid", "Linked record not found", key);
    }
    std::string id(value.get_string());
    store::RecordPtr target = context.state().resolve(id);
    if (!target) {
        throw OpError("invalid", "Linked record not found", key);
    }
    // A mention may name an organisation, so a todo's people may hold one.
    bool person = key == "people" && (target->type() == "person" || target->type() == "org");
    std::string wanted = key == "people" ? "person" : key == "project" ? "project"
                                                   : key == "place"     ? "place"
                                                                        : "";
    if (!wanted.empty() && !person && target->type() != wanted) {
        throw OpError("invalid", "That can't be the " + key, key);
    }
    return target->id();
}

}  // namespace

// Starts from a copy of current, so keys missing from updates are kept as they are. Any key other
// than people, project, place, about and aboutAt is refused.
std::optional<json::object> applyLinks(const engine::Context& context,
                                       const json::object& current, const json::object& updates) {
    json::object links = current;
    for (const auto& [name, value] : updates) {
        std::string key(name);
        if (key != "people" && key != "project" && key != "place" && key != "about" &&
            key != "aboutAt") {
            throw OpError("invalid", key + " is not a link", key);
        }
        // Null or an empty array clears the key. Clearing about also clears aboutAt unless the
        // same updates set aboutAt. So {about: null} drops both, while {about: null, aboutAt: 5}
        // keeps aboutAt and then fails the recording check below.
        bool empty = value.is_null() || (value.is_array() && value.get_array().empty());
        if (empty) {
            links.erase(key);
            if (key == "about" && !updates.contains("aboutAt")) {
                links.erase("aboutAt");
            }
            continue;
        }
        // aboutAt must be a whole number of zero or more, and it is stored as given.
        if (key == "aboutAt") {
            if (!store::isWholeNumber(value) || *store::numberOf(value) < 0) {
                throw OpError("invalid", "Bad time in the recording", key);
            }
            links[key] = value;
            continue;
        }
        // Every key other than aboutAt refuses a number.
        if (store::numberOf(value)) {
            throw OpError("invalid", key + " is not a time", key);
        }
        // A mail: about is stored as text without any record lookup, provided it has the thread
        // shape.
        if (key == "about" && value.is_string() && value.get_string().starts_with("mail:")) {
            if (!isMailThread(value.get_string())) {
                throw OpError("invalid", "Linked record not found", key);
            }
            links[key] = value;
            continue;
        }
        // people takes one entry or a list, resolves each entry and keeps the first occurrence of
        // each id in order. For example, [a, b, a] stores [a, b] when each resolves to itself.
        if (key == "people") {
            json::array people;
            std::set<std::string> seen;
            const json::array single{value};
            const json::array& list = value.is_array() ? value.get_array() : single;
            for (const auto& entry : list) {
                std::string id = resolveLink(context, key, entry);
                if (seen.insert(id).second) {
                    people.emplace_back(id);
                }
            }
            links[key] = std::move(people);
        } else {
            // project, place and about keep one record, and from a list only the first entry is
            // used. The list can't be empty here, because that case cleared the key above.
            const json::value& one = value.is_array() ? value.get_array().front() : value;
            links[key] = resolveLink(context, key, one);
        }
    }
    // This runs after all updates so that the final pairing is what counts: a remaining aboutAt
    // needs about to be text naming an item that has an audio value.
    if (const json::value* at = links.if_contains("aboutAt")) {
        (void)at;
        const auto* about = store::stringMember(links, "about");
        store::RecordPtr recording = about ? context.get(std::string(*about)) : nullptr;
        if (!recording || recording->type() != "item" || !recording->get("audio")) {
            throw OpError("invalid", "A time only goes with a recording", "aboutAt");
        }
    }
    // With no links left the result is nullopt, which callers read as no links.
    if (links.empty()) {
        return std::nullopt;
    }
    return links;
}

}  // namespace wenlo::ops
