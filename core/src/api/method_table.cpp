/*
 * Keeps methods in the order they were added, with a name index into that list, and turns a
 * handler's answer into text.
 */
#include "api/method_table.hpp"

#include <stdexcept>

namespace wenlo::api {

std::string Answer::text() && {
    return raw_ ? std::move(*raw_) : boost::json::serialize(value_);
}

void MethodTable::add(std::string name, std::string arguments, Handler handler) {
    // The index is methods_.size() before the push, so it is the new method's position. On a
    // duplicate name, emplace fails before anything is appended, and the table is unchanged when
    // add throws.
    if (!byName_.emplace(name, methods_.size()).second) {
        throw std::logic_error("registry: method " + name + " defined twice");
    }
    methods_.push_back({std::move(name), std::move(arguments), std::move(handler)});
}

const Method* MethodTable::find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &methods_[found->second];
}

}  // namespace wenlo::api
