/*
 * Turns a method name and JSON argument text into JSON answer text. The method is looked up in the
 * shared table, the arguments are parsed into an object, and the handler runs on the given
 * session. Its answer, or any exception it throws, becomes the returned text, so failures caught
 * here reach the caller as an error object built by errorText rather than as exceptions.
 */
#include "api/entry_point.hpp"

#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "store/json.hpp"

#include <new>

namespace wenlo::api {
namespace {

std::string errorText(const engine::OpError& error) {
    return store::toJson(boost::json::object{{"error", errorJson(error)}});
}

std::string errorText(const std::string& code, const std::string& message) {
    return errorText(engine::OpError(code, message));
}

}  // namespace

std::string call(Session& session, std::string_view method, std::string_view argsJson) {
    const Method* found = methodTable().find(method);
    if (!found) {
        return errorText("invalid", "Unknown method " + std::string(method));
    }
    Args args;
    // An empty argument text and a JSON null both mean no arguments. Any other non-object, such as
    // [1] or "x", is refused before the handler runs.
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
        return found->handler(session, args).text();
    } catch (const engine::OpError& error) {
        return errorText(error);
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
