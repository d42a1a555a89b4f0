// The live store of a session: open, snapshot, submit, prepare, accept, discard, and storing
// in the background: hold, stored, restore.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"

namespace wenlo::api {

namespace {

Answer outcomeAnswer(const Session::Outcome& outcome) {
    // `prepare` sets `error` whenever it reports `applied` as false, so the dereference relies on
    // that pairing.
    if (!outcome.applied) {
        return json::value(json::object{{"status", "rejected"}, {"error", errorJson(*outcome.error)}});
    }
    return json::value(json::object{{"status", "applied"}, {"result", resultJson(*outcome.result)}});
}

// A flag that is on unless the caller passed false.
bool isFalse(const Args& args, std::string_view name) {
    // Only a real boolean false turns the flag off; absent, null, 0 or the string "false" leave it
    // on.
    const json::value* flag = store::member(args, name);
    return flag && flag->is_bool() && !flag->get_bool();
}

}  // namespace

void registerSessionMethods(MethodTable& table) {
    table.add("open",
              "{snapshot?, kind?, currentOnly?} -> {rev, records, activity, legacy} (the baseline when "
              "no snapshot; legacy: the data was of the old flat format and was converted). With "
              "currentOnly, legacy data is not opened: {legacy: true, opened: false}",
              [](Session& session, Args& args) -> Answer {
                  // Without a kind, the session falls back to "journal".
                  std::string kind = optionalTextArg(args, "kind").value_or("journal");
                  // A mutable pointer lets the snapshot be moved into the session instead of
                  // copied.
                  json::value* data = args.if_contains("snapshot");
                  // Legacy means data that is present, not null, and not in the current format.
                  bool legacy = data && !data->is_null() && !store::isCurrentFormat(*data);
                  const json::value* currentOnly = store::member(args, "currentOnly");
                  // With `currentOnly` true, legacy data is refused before `open`, so whatever
                  // store was live stays live.
                  if (legacy && currentOnly && currentOnly->is_bool() && currentOnly->get_bool()) {
                      return json::value(json::object{{"legacy", true}, {"opened", false}});
                  }
                  // A JSON-null snapshot is still passed on; `open` treats it like an absent one
                  // and loads the baseline.
                  session.open(data ? std::optional<json::value>(std::move(*data)) : std::nullopt, kind);
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)},
                                                  {"records", session.snapshot().recs.size()},
                                                  {"activity", session.snapshot().activity.size()},
                                                  {"legacy", legacy}});
              });
    table.add("snapshot", "{} -> the live StoreSnapshot", [](Session& session, const Args&) -> Answer {
        return RawJson{store::snapshotText(session.snapshot())};
    });
    table.add("submit", "{call: {op, args?, opId?, at?, actor?}} -> {status, result} or {status, error}",
              [](Session& session, const Args& args) -> Answer {
                  // Prepares and accepts in one step without making snapshot text; on rejection
                  // nothing is pending, because `prepare` cleared it.
                  Session::Outcome outcome = session.prepare(objectArg(args, "call"));
                  if (outcome.applied) {
                      session.accept();
                  }
                  return outcomeAnswer(outcome);
              });
    table.add("prepare",
              "{call, inlineText?, text?} -> {result, snapshotText} (null text: nothing to save) or {error}; "
              "text false: no snapshot text is made (hold makes it later)",
              [](Session& session, const Args& args) -> Answer {
                  Session::Outcome outcome = session.prepare(objectArg(args, "call"));
                  if (!outcome.applied) {
                      // Unlike `submit`, a rejection here is answered with only the error and no
                      // status.
                      return json::value(json::object{{"error", errorJson(*outcome.error)}});
                  }
                  json::object answer{{"result", resultJson(*outcome.result)}};
                  // Text is made unless `text` is false; `hold` can produce it later.
                  if (!isFalse(args, "text")) {
                      session.makePendingText();
                  }
                  // With `inlineText` false, the answer carries only whether a snapshot was
                  // committed, instead of the text.
                  if (isFalse(args, "inlineText")) {
                      answer["committed"] = outcome.committed;
                  } else {
                      // Null tells the caller there is nothing to save, because the call changed
                      // no snapshot.
                      answer["snapshotText"] = outcome.committed ? json::value(session.pendingText())
                                                                 : json::value(nullptr);
                  }
                  return json::value(std::move(answer));
              });
    table.add("accept", "{} -> {rev}: the prepared outcome becomes live",
              [](Session& session, const Args&) -> Answer {
                  // Throws when nothing was prepared; the rev is read after the swap, so it is the
                  // new live rev.
                  session.accept();
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)}});
              });
    table.add("discard", "{} -> {}: the prepared outcome is dropped",
              [](Session& session, const Args&) -> Answer {
                  session.discard();
                  return json::value(json::object{});
              });
    table.add("storeInfo", "{} -> {rev, records, activity, meta, prefs} of the live store",
              [](Session& session, const Args&) -> Answer {
                  const store::Snapshot& live = session.snapshot();
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)},
                                                  {"records", live.recs.size()},
                                                  {"activity", live.activity.size()},
                                                  {"meta", live.meta},
                                                  {"prefs", live.prefs}});
              });
    table.add("setPrefs", "{prefs} -> {}: the live store's preferences replaced (stored with the next save)",
              [](Session& session, const Args& args) -> Answer {
                  session.setPrefs(objectArg(args, "prefs"));
                  return json::value(json::object{});
              });
    table.add("setMeta", "{fields} -> {}: fields merged into the live store's meta (stored with the next save)",
              [](Session& session, const Args& args) -> Answer {
                  session.setMeta(objectArg(args, "fields"));
                  return json::value(json::object{});
              });
    table.add("hold",
              "{inlineText?} -> {snapshotText} or {size}: the live store's text, to be stored; the "
              "store is remembered until stored {}",
              [](Session& session, const Args& args) -> Answer {
                  session.hold();
                  // The size reported is the byte length of the held text.
                  if (isFalse(args, "inlineText")) {
                      return json::value(json::object{{"size", session.pendingText().size()}});
                  }
                  return json::value(json::object{{"snapshotText", session.pendingText()}});
              });
    table.add("stored", "{} -> {rev}: the held store was stored and becomes the restore point",
              [](Session& session, const Args&) -> Answer {
                  // Throws when no `hold` preceded this call.
                  session.stored();
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)}});
              });
    table.add("restore",
              "{} -> {rev}: storing failed; the live store returns to the restore point and the "
              "transactions accepted since can no longer be undone",
              [](Session& session, const Args&) -> Answer {
                  // Throws "locked" when no store was ever opened, since `open` is what sets the
                  // restore point.
                  session.restore();
                  return json::value(json::object{{"rev", store::numberValue(session.state()->rev)}});
              });
}

}  // namespace wenlo::api
