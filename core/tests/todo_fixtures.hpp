#pragma once
// A store for todo tests: places, projects and people to mention, and calls at a fixed time
// (Wednesday 4 March 2026, 10:00 in Ljubljana unless a test says otherwise).

#include "session_helpers.hpp"
#include "tree_fixtures.hpp"

namespace wenlo::testing {

inline constexpr const char* kTodoNow = "2026-03-04T10:00:00";

inline json::object project(const std::string& id, const std::string& title,
                            const std::string& colour = "blue",
                            const std::string& status = "Active") {
    return makeRecord(id, "project", title,
                      {{"folder", "folder:wiki-projects"},
                       {"tag", store::slugify(title)},
                       {"status", status},
                       {"color", colour}});
}

// An item with a task and the given facets.
inline json::object todo(const std::string& id, const std::string& title, json::object task,
                         const json::object& extra = {}) {
    if (!task.contains("status")) {
        task["status"] = "todo";
    }
    if (!task.contains("done")) {
        task["done"] = nullptr;
    }
    return makeRecord(id, "item", title, withFields({{"task", std::move(task)}}, extra));
}

inline api::Session todoStore(const json::array& more = {}) {
    json::array records{
        place("place:home", "Home"),
        place("place:office", "Office"),
        project("project:garden", "Garden"),
        project("project:house", "House", "teal"),
        makePerson("person:alex", "Alex Kos"),
        makeRecord("org:acme", "org", "Acme",
                   {{"folder", "folder:wiki-orgs"}, {"handle", "acme"}, {"tags", json::array()}})};
    for (const auto& record : more) {
        records.push_back(record);
    }
    return openWith(records);
}

// Submits a call at a time, as an actor; returns the outcome.
inline json::object submitAt(api::Session& session, const std::string& op, const json::object& args,
                             const std::string& at = kTodoNow, const std::string& who = "ravik") {
    json::object call{
        {"op", op}, {"args", args}, {"at", at}, {"actor", json::object{{"who", who}}}};
    return callCore(session, "submit", json::object{{"call", call}}).as_object();
}

inline json::object appliedAt(api::Session& session, const std::string& op,
                              const json::object& args, const std::string& at = kTodoNow,
                              const std::string& who = "ravik") {
    json::object outcome = submitAt(session, op, args, at, who);
    EXPECT_EQ(outcome.at("status"), "applied")
        << op << " " << json::serialize(args) << ": " << errorMessage(outcome);
    return outcome.contains("result") ? outcome.at("result").as_object() : json::object{};
}

// "code message @field", or "(applied)".
inline std::string refusal(const json::object& outcome) {
    if (outcome.at("status") == "applied") {
        return "(applied)";
    }
    const auto& error = outcome.at("error").as_object();
    std::string text = std::string(error.at("code").as_string()) + " " +
                       std::string(error.at("message").as_string());
    if (const auto* field = error.if_contains("field")) {
        text += " @" + std::string(field->as_string());
    }
    return text;
}

inline std::string toastOf(const json::object& result) {
    const auto* toast = result.if_contains("toast");
    return toast && toast->is_object() ? std::string(toast->at("text").as_string()) : "";
}

inline std::string activityOf(const json::object& result) {
    std::string lines;
    for (const auto& entry : result.at("activity").as_array()) {
        lines += (lines.empty() ? "" : " | ") + std::string(entry.at("text").as_string());
    }
    return lines;
}

inline std::string snapshotText(api::Session& session) {
    return json::serialize(callCore(session, "snapshot"));
}

} // namespace wenlo::testing
