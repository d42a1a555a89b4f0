#include "api/method_table.hpp"

#include <stdexcept>

namespace wenlo::api {

std::string Answer::text() const { return raw_ ? *raw_ : boost::json::serialize(value_); }

void MethodTable::add(std::string name, std::string arguments, Handler handler) {
    if (find(name)) {
        throw std::logic_error("registry: method " + name + " defined twice");
    }
    methods_.push_back({std::move(name), std::move(arguments), std::move(handler)});
}

const Method* MethodTable::find(std::string_view name) const {
    for (const Method& method : methods_) {
        if (method.name == name) {
            return &method;
        }
    }
    return nullptr;
}

}  // namespace wenlo::api
