// The live store of a session: open, snapshot, submit, prepare, accept, discard.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"

namespace wenlo::api {

namespace {

Answer outcomeAnswer(const Session::Outcome& outcome) {
    if (!outcome.applied) {
        return json::value(json::object{{"status", "rejected"}, {"error", errorJson(*outcome.error)}});
    }
    return json::value(json::object{{"status", "applied"}, {"result", resultJson(*outcome.result)}});
}

}  // namespace

void registerSessionMethods(MethodTable& table) {
    table.add("open", "{snapshot?, kind?} -> {rev, records, activity} (the baseline when no snapshot)",
              [](Session& session, Args& args) -> Answer {
                  std::string kind = optionalTextArg(args, "kind").value_or("journal");
                  json::value* data = args.if_contains("snapshot");
                  session.open(data ? std::optional<json::value>(std::move(*data)) : std::nullopt, kind);
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)},
                                                  {"records", session.snapshot().recs.size()},
                                                  {"activity", session.snapshot().activity.size()}});
              });
    table.add("snapshot", "{} -> the live StoreSnapshot", [](Session& session, const Args&) -> Answer {
        return RawJson{store::snapshotText(session.snapshot())};
    });
    table.add("submit", "{call: {op, args?, opId?, at?, actor?}} -> {status, result} or {status, error}",
              [](Session& session, const Args& args) -> Answer {
                  Session::Outcome outcome = session.prepare(objectArg(args, "call"));
                  if (outcome.applied) {
                      session.accept();
                  }
                  return outcomeAnswer(outcome);
              });
    table.add("prepare",
              "{call, inlineText?} -> {result, snapshotText} (null text: nothing to save) or {error}",
              [](Session& session, const Args& args) -> Answer {
                  Session::Outcome outcome = session.prepare(objectArg(args, "call"));
                  if (!outcome.applied) {
                      return json::value(json::object{{"error", errorJson(*outcome.error)}});
                  }
                  session.makePendingText();
                  json::object answer{{"result", resultJson(*outcome.result)}};
                  const json::value* inlineText = store::member(args, "inlineText");
                  bool inlined = !inlineText || !inlineText->is_bool() || inlineText->get_bool();
                  if (inlined) {
                      answer["snapshotText"] = outcome.committed
                                                   ? json::value(session.pendingText())
                                                   : json::value(nullptr);
                  } else {
                      answer["committed"] = outcome.committed;
                  }
                  return json::value(std::move(answer));
              });
    table.add("accept", "{} -> {rev}: the prepared outcome becomes live",
              [](Session& session, const Args&) -> Answer {
                  session.accept();
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)}});
              });
    table.add("discard", "{} -> {}: the prepared outcome is dropped",
              [](Session& session, const Args&) -> Answer {
                  session.discard();
                  return json::value(json::object{});
              });
}

}  // namespace wenlo::api
