#include "api/entry_point.hpp"

#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "store/json.hpp"

#include <new>

namespace wenlo::api {
namespace {

std::string errorText(const std::string& code, const std::string& message,
                      const std::optional<std::string>& field = {},
                      const std::optional<std::string>& hint = {}) {
    boost::json::object error{{"code", code}, {"message", message}};
    if (field) {
        error["field"] = *field;
    }
    if (hint) {
        error["hint"] = *hint;
    }
    return store::toJson(boost::json::object{{"error", std::move(error)}});
}

}  // namespace

std::string call(Session& session, std::string_view method, std::string_view argsJson) {
    const Method* found = methodTable().find(method);
    if (!found) {
        return errorText("invalid", "Unknown method " + std::string(method));
    }
    Args args;
    if (!argsJson.empty()) {
        auto parsed = store::parseJson(argsJson);
        if (!parsed) {
            return errorText("invalid", "The arguments are not valid JSON");
        }
        if (parsed->is_object()) {
            args = std::move(parsed->get_object());
        } else if (!parsed->is_null()) {
            return errorText("invalid", "The arguments must be an object");
        }
    }
    try {
        return store::toJson(found->handler(session, args));
    } catch (const engine::OpError& error) {
        return errorText(error.code(), error.what(), error.field(), error.hint());
    } catch (const std::bad_alloc&) {
        return errorText("invalid", "Out of memory");
    } catch (const std::exception& error) {
        std::string message = error.what();
        return errorText("invalid", message.empty() ? "Something went wrong" : message);
    }
}

Session& processSession() {
    static Session session;
    return session;
}

}  // namespace wenlo::api
