// wenlo-core: the core's entry point on the command line. Reads one JSON request per line,
// {"method": "slugify", "args": {"text": "Žan & Đuro"}}, and writes one JSON result per line.
#include "api/entry_point.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/registry.hpp"
#include "store/json.hpp"

#include <iostream>
#include <string>

namespace {

// The help lists every method from the method table and every operation from the registry, each
// with its argument description.
void printHelp() {
    std::cout << "Usage: wenlo-core < requests\n\n"
                 "Reads one JSON request per line, {\"method\": NAME, \"args\": {...}}, and writes "
                 "one JSON\nresult per line; a refusal is {\"error\": {\"code\", \"message\", "
                 "\"field\"?, \"hint\"?}}.\nThe session keeps one live store between lines.\n\n"
                 "Methods:\n";
    for (const auto& method : wenlo::api::methodTable().all()) {
        std::cout << "  " << method.name << " " << method.arguments << "\n";
    }
    std::cout << "\nOperations, for submit and prepare {\"call\": {\"op\": NAME, \"args\": {...}}}:\n";
    for (const auto& [name, def] : wenlo::engine::registry().all()) {
        std::cout << "  " << name << " " << def.arguments << "\n";
    }
}

// A line that is not a JSON object with a string method gets the fixed invalid error. args is
// optional: when it is missing, an empty text is passed on, otherwise it is serialized again to
// text. Every line goes to the same process session, so the store's state carries from one line to
// the next.
std::string answer(const std::string& line) {
    namespace json = boost::json;
    auto request = wenlo::store::parseJson(line);
    const json::object* object = request ? request->if_object() : nullptr;
    const json::string* method = object ? wenlo::store::stringMember(*object, "method") : nullptr;
    if (!method) {
        return R"({"error":{"code":"invalid","message":"A request is one line of JSON: {\"method\": ..., \"args\": {...}}"}})";
    }
    const json::value* args = wenlo::store::member(*object, "args");
    std::string argsText = args ? wenlo::store::toJson(*args) : std::string();
    return wenlo::api::call(wenlo::api::processSession(), std::string_view(*method), argsText);
}

}  // namespace

// Any argument other than a help flag ends the program with status 2 before input is read. A help
// flag prints the help and ends with 0.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            printHelp();
            return 0;
        }
        std::cerr << "wenlo-core: unknown option " << flag << " (see --help)\n";
        return 2;
    }
    // Each answer is flushed at once, so a caller writing one request and waiting gets its reply
    // without the stream buffering it. Lines holding only spaces, tabs or a carriage return are
    // skipped with no output, so each output line answers one non-blank input line.
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::cout << answer(line) << '\n' << std::flush;
    }
    return 0;
}
