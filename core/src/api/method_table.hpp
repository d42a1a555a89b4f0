#pragma once
// The table of methods reachable through the entry point `call(method, args)`.

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::api {

class Session;

using Args = boost::json::object;
using Handler = std::function<boost::json::value(Session& session, const Args& args)>;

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
    std::vector<Method> methods_;
};

// Every method of the core, registered on first use.
const MethodTable& methodTable();

}  // namespace wenlo::api
