#pragma once
// Driving a core session through the entry point, as the tool and the web content do.

#include "api/entry_point.hpp"
#include "api/session.hpp"
#include "store/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace wenlo::testing {

namespace json = boost::json;

// Calls a method with JSON arguments and parses the answer.
inline json::value callCore(api::Session& session, const std::string& method,
                            const std::string& args = "{}") {
    std::string answer = api::call(session, method, args);
    auto parsed = store::parseJson(answer);
    EXPECT_TRUE(parsed.has_value()) << answer;
    return parsed ? *parsed : json::value(nullptr);
}

inline json::value callCore(api::Session& session, const std::string& method,
                            const json::object& args) {
    return callCore(session, method, json::serialize(args));
}

// A session on the baseline store.
inline api::Session openBaseline() {
    api::Session session;
    session.open(std::nullopt, "journal");
    return session;
}

// Submits {op, args} as the owner (or `who`); returns the outcome.
inline json::object submit(api::Session& session, const std::string& op, const json::object& args,
                           const std::string& who = "ravik") {
    json::object call{{"op", op}, {"args", args}, {"actor", json::object{{"who", who}}}};
    return callCore(session, "submit", json::object{{"call", call}}).as_object();
}

inline std::string errorMessage(const json::object& outcome) {
    const auto* error = outcome.if_contains("error");
    return error ? std::string(error->at("message").as_string()) : std::string("(applied)");
}

// Submits and expects it to apply; returns the result.
inline json::object applied(api::Session& session, const std::string& op, const json::object& args,
                            const std::string& who = "ravik") {
    json::object outcome = submit(session, op, args, who);
    EXPECT_EQ(outcome.at("status"), "applied") << op << ": " << errorMessage(outcome);
    return outcome.contains("result") ? outcome.at("result").as_object() : json::object{};
}

inline json::value record(api::Session& session, const std::string& id) {
    return callCore(session, "record", json::object{{"id", id}});
}

inline json::object todoFacet() { return json::object{{"status", "todo"}, {"done", nullptr}}; }

}  // namespace wenlo::testing

namespace wenlo::testing {

// A record with the common fields filled in.
inline json::object makeRecord(const std::string& id, const std::string& type, const std::string& title,
                               json::object fields = {}) {
    json::object record{{"id", id}, {"type", type}, {"slug", id.substr(id.find(':') + 1)},
                        {"title", title}, {"aliases", json::array()}, {"archived", nullptr},
                        {"created", "2026-10-19T08:00:00"}, {"updated", "2026-10-19T08:00:00"},
                        {"createdBy", "manual"}, {"updatedBy", "manual"}};
    for (auto& [key, value] : fields) {
        record[key] = value;
    }
    return record;
}

inline json::object makePerson(const std::string& id, const std::string& title, json::object fields = {}) {
    fields["folder"] = "folder:wiki-people";
    fields["handle"] = id.substr(id.find(':') + 1);
    fields["tags"] = json::array();
    return makeRecord(id, "person", title, std::move(fields));
}

// A session on the baseline store with further records.
inline api::Session openWith(const json::array& records) {
    api::Session session;
    session.open(std::nullopt, "journal");
    json::value snapshot = callCore(session, "snapshot");
    for (const auto& record : records) {
        snapshot.as_object()["recs"].as_array().push_back(record);
    }
    json::value opened = callCore(session, "open", json::object{{"snapshot", snapshot}});
    EXPECT_FALSE(opened.as_object().contains("error")) << json::serialize(opened);
    return session;
}

}  // namespace wenlo::testing
