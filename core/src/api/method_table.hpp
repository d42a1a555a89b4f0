#pragma once
// The table of methods reachable through the entry point `call(method, args)`.

#include <boost/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::api {

class Session;

using Args = boost::json::object;

// JSON text made elsewhere (a whole snapshot), passed through without parsing it again.
struct RawJson {
    std::string text;
};

// What a method answers: a JSON value, or JSON text made already.
class Answer {
public:
    Answer(boost::json::value value) : value_(std::move(value)) {}
    Answer(RawJson raw) : raw_(std::move(raw.text)) {}
    // The answer's JSON text, moved out of the answer (a text made already is not copied).
    std::string text() &&;

private:
    boost::json::value value_;
    std::optional<std::string> raw_;
};

// Handlers may take `const Args&`; taking `Args&` lets one move a large argument out.
using Handler = std::function<Answer(Session& session, Args& args)>;

struct Method {
    std::string name;
    std::string arguments;  // one-line summary for `wenlo-core --help`, e.g. "{text, max?}"
    Handler handler;
};

class MethodTable {
public:
    // A second method of one name is a programming error: fails with "registry: ...".
    void add(std::string name, std::string arguments, Handler handler);
    const Method* find(std::string_view name) const;
    const std::vector<Method>& all() const { return methods_; }

private:
    std::vector<Method> methods_;                              // in the order they were added
    std::map<std::string, std::size_t, std::less<>> byName_;  // name -> index in methods_
};

// Every method of the core, registered on first use.
const MethodTable& methodTable();

}  // namespace wenlo::api
