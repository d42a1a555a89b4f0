// Helpers of the record store and the engine, by their own names. Lookups read the session's
// live store.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/registry.hpp"
#include "ops/record_ops.hpp"
#include "store/clock.hpp"
#include "store/details.hpp"
#include "store/field_values.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/record_schema.hpp"
#include "store/record_types.hpp"
#include "store/snapshot.hpp"
#include "views/object_record.hpp"

namespace wenlo::api {

namespace {

std::string kindArg(const Session& session, const Args& args) {
    // Lookups default to the kind the session was opened with.
    return optionalTextArg(args, "kind").value_or(session.kind());
}

store::RecordPtr recordArg(const Session& session, const Args& args) {
    // Uses `resolve`, which can reach a record through other ids, unlike the exact `record`
    // lookup; it throws "locked" while the session is closed.
    return session.state()->resolve(textArg(args, "id"));
}

json::value recordOrNull(const store::RecordPtr& record) {
    return record ? json::value(record->value()) : json::value(nullptr);
}

}  // namespace

void registerStoreMethods(MethodTable& table) {
    table.add("normalizeName", "{text}", [](Session&, const Args& args) -> Answer {
        return json::value(store::normalizeName(textArg(args, "text")));
    });
    table.add("slugify", "{text, max?}", [](Session&, const Args& args) -> Answer {
        auto max = optionalNumberArg(args, "max");
        // A missing or negative `max` gives 60, and a fractional one is truncated, so 12.7 becomes
        // 12.
        std::size_t limit = max && *max >= 0 ? std::size_t(*max) : 60;
        return json::value(store::slugify(textArg(args, "text"), limit));
    });
    table.add("makeId", "{prefix}", [](Session&, const Args& args) -> Answer {
        return json::value(store::makeId(textArg(args, "prefix")));
    });
    table.add("bodyTag", "{text}", [](Session&, const Args& args) -> Answer {
        return json::value(store::bodyTag(textArg(args, "text")));
    });
    table.add("validateRecord", "{record} -> {ok, rec} or {ok: false, error}",
              [](Session&, const Args& args) -> Answer {
                  const json::value& record = valueArg(args, "record");
                  // Anything that is not an object gets a fixed error text instead of being
                  // validated; a valid record is echoed back unchanged.
                  auto error = record.is_object() ? store::validateRecord(record.get_object())
                                                  : std::optional<std::string>("unknown type undefined");
                  if (error) {
                      return json::value(json::object{{"ok", false}, {"error", *error}});
                  }
                  return json::value(json::object{{"ok", true}, {"rec", record}});
              });
    table.add("validateSnapshot", "{snapshot, kind?} -> the snapshot, or an error",
              [](Session& session, const Args& args) -> Answer {
                  // Validation errors propagate as exceptions; a valid snapshot is answered in its
                  // written text form.
                  store::Snapshot valid = store::validateSnapshot(valueArg(args, "snapshot"),
                                                                  kindArg(session, args));
                  return RawJson{store::snapshotText(valid)};
              });
    table.add("baselineSnapshot", "{legacyFolders?}", [](Session&, const Args& args) -> Answer {
        const json::value* legacy = store::member(args, "legacyFolders");
        // Legacy folders are included only when `legacyFolders` is literally true.
        return RawJson{store::snapshotText(
            store::baselineSnapshot(legacy && legacy->is_bool() && legacy->get_bool()))};
    });
    table.add("loadSnapshot", "{data, kind?}", [](Session& session, const Args& args) -> Answer {
        return RawJson{store::snapshotText(
            store::loadSnapshot(valueArg(args, "data"), kindArg(session, args)))};
    });
    table.add("validateDetails", "{details, kind?}", [](Session& session, const Args& args) -> Answer {
        return json::value(store::validateDetails(valueArg(args, "details"), kindArg(session, args)));
    });
    table.add("readDetails", "{id, kind?} (entry of the live store)",
              [](Session& session, const Args& args) -> Answer {
                  store::RecordPtr entry = recordArg(session, args);
                  // Unlike the lookups that answer null, a missing entry is an error here.
                  if (!entry) {
                      throw engine::OpError("not-found", "Record not found");
                  }
                  return json::value(store::readDetails(*entry, kindArg(session, args)));
              });
    table.add("defaultDetails", "{kind?, day}", [](Session& session, const Args& args) -> Answer {
        return json::value(store::defaultDetails(kindArg(session, args), textArg(args, "day")));
    });
    table.add("coerceFieldValue", "{type, key, value, today?} -> {value} or {remove: true}",
              [](Session& session, const Args& args) -> Answer {
                  const json::value* value = store::member(args, "value");
                  // The default day is the date part, the first ten characters, of the current
                  // local date-time.
                  std::string today = optionalTextArg(args, "today").value_or(store::nowIso().substr(0, 10));
                  auto stored = store::coerceFieldValue(*session.state(), textArg(args, "type"),
                                                        textArg(args, "key"),
                                                        value ? *value : json::value(nullptr), today);
                  // An empty result means the field should be removed rather than stored.
                  if (!stored) {
                      return json::value(json::object{{"remove", true}});
                  }
                  return json::value(json::object{{"value", std::move(*stored)}});
              });
    table.add("uniqueSlug", "{type, slug, except?}", [](Session& session, const Args& args) -> Answer {
        return json::value(store::uniqueSlug(*session.state(), textArg(args, "type"),
                                             textArg(args, "slug"),
                                             optionalTextArg(args, "except").value_or("")));
    });
    table.add("objectRecord",
              "{base (projects, places, people, invoices), params {slug} | {draft} | {year, no}} -> "
              "the record of that object route or null",
              [](Session& session, const Args& args) -> Answer {
                  std::map<std::string, std::string> params;
                  for (const auto& [name, value] : objectArg(args, "params")) {
                      // Non-string parameters are skipped, so `{year: 2024, no: "3"}` keeps only
                      // `no`.
                      if (value.is_string()) {
                          params.emplace(name, std::string(value.get_string()));
                      }
                  }
                  return recordOrNull(
                      views::objectRecord(*session.state(), textArg(args, "base"), params));
              });
    table.add("recordTypes", "{} -> [{type, kind (page|record|system), label, plural, icon, tree}]",
              [](Session&, const Args&) -> Answer {
                  json::array list;
                  for (const store::RecordType& type : store::recordTypes()) {
                      list.push_back(json::object{{"type", type.type},
                                                  {"kind", type.kind},
                                                  {"label", type.label},
                                                  {"plural", type.plural},
                                                  {"icon", type.icon},
                                                  {"tree", type.tree}});
                  }
                  return json::value(std::move(list));
              });
    table.add("record", "{id} -> the record (exact id) or null", [](Session& session, const Args& args) -> Answer {
        // Exact id only; `resolve` below also follows ids.
        return recordOrNull(session.state()->record(textArg(args, "id")));
    });
    table.add("resolve", "{id} -> the record (exact, or through ids) or null",
              [](Session& session, const Args& args) -> Answer {
                  return recordOrNull(recordArg(session, args));
              });
    table.add("body", "{id} -> {text, tag} or null", [](Session& session, const Args& args) -> Answer {
        auto text = session.state()->bodyText(textArg(args, "id"));
        if (!text) {
            return json::value(nullptr);
        }
        // The tag is what `body.set` compares against its `base` argument to detect a concurrent
        // edit.
        return json::value(json::object{{"text", *text}, {"tag", store::bodyTag(*text)}});
    });
    table.add("displayTitle", "{id}", [](Session& session, const Args& args) -> Answer {
        return json::value(store::displayTitle(*session.state(), textArg(args, "id")));
    });
    table.add("shortName", "{id}", [](Session& session, const Args& args) -> Answer {
        store::RecordPtr record = recordArg(session, args);
        // A record that no longer resolves is shown as "Deleted" rather than reported as an error.
        return json::value(record ? store::shortName(*record) : std::string("Deleted"));
    });
    table.add("routeOf", "{id}", [](Session& session, const Args& args) -> Answer {
        return json::value(store::routeOf(*session.state(), textArg(args, "id")));
    });
    table.add("deletionGuard", "{id} -> the reason text or null",
              [](Session& session, const Args& args) -> Answer {
                  store::RecordPtr record = recordArg(session, args);
                  // Null both when the record is missing and when nothing guards its deletion.
                  auto reason = record ? store::deletionGuard(*session.state(), *record) : std::nullopt;
                  return reason ? json::value(*reason) : json::value(nullptr);
              });
    table.add("impactOf", "{id}", [](Session& session, const Args& args) -> Answer {
        return json::value(ops::impactOf(*session.state(), textArg(args, "id")));
    });
    table.add("impactSentence", "{id} -> \"Linked to …\" or \"\"", [](Session& session, const Args& args) -> Answer {
        const store::StoreState& state = *session.state();
        // The sentence is built from the same impact data that `impactOf` answers.
        return json::value(ops::impactSentence(state, ops::impactOf(state, textArg(args, "id"))));
    });
    table.add("activityFor", "{id, n?} -> the last n entries of that subject, newest first",
              [](Session& session, const Args& args) -> Answer {
                  std::string id = textArg(args, "id");
                  // Without `n`, at most 10 entries are returned.
                  std::size_t n = std::size_t(optionalNumberArg(args, "n").value_or(10));
                  json::array entries;
                  const auto& log = session.snapshot().activity;
                  // Walks the live snapshot's activity from its end and stops once `n` matches are
                  // found; entries that are not objects or lack a string subject are skipped.
                  for (auto it = log.rbegin(); it != log.rend() && entries.size() < n; ++it) {
                      const auto* entry = (*it)->value().if_object();
                      const auto* subject = entry ? store::stringMember(*entry, "subject") : nullptr;
                      if (subject && *subject == id) {
                          entries.push_back(*entry);
                      }
                  }
                  return json::value(std::move(entries));
              });
    table.add("opDef", "{name} -> {name, label, mode, undoable, roles, ids, bulk, protected} or null",
              [](Session&, const Args& args) -> Answer {
                  const engine::OpDef* def = engine::opDef(textArg(args, "name"));
                  if (!def) {
                      return json::value(nullptr);
                  }
                  // Besides the fields listed in the description, the answer also includes the
                  // op's `arguments`.
                  json::array roles(def->roles.begin(), def->roles.end());
                  json::array ids(def->ids.begin(), def->ids.end());
                  return json::value(json::object{{"name", def->name},
                                                  {"label", def->label},
                                                  {"mode", def->mode},
                                                  {"undoable", def->undoable},
                                                  {"roles", std::move(roles)},
                                                  {"ids", std::move(ids)},
                                                  {"bulk", def->bulk},
                                                  {"protected", def->isProtected},
                                                  {"arguments", def->arguments}});
              });
}

}  // namespace wenlo::api
