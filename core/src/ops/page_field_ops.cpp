// A page's typed fields and relations, its handle or tag with every reference to it, and the
// links of an item.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/field_values.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "store/record_types.hpp"
#include "store/store_state.hpp"
#include "text/references.hpp"
#include "text/text_services.hpp"

#include <algorithm>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Lowercases through the text services; used for field labels in log lines.
std::string lower(std::string_view text) { return text::services().lowerCase(text); }

// The record type's label, or the raw type name when no entry exists.
std::string typeLabel(const std::string& type) {
    const store::RecordType* entry = store::recordType(type);
    return entry ? entry->label : type;
}

// Keys that prop.set refuses for every type, plus status, number and payments on invoices only.
bool ownActionOnly(const std::string& type, const std::string& key) {
    static const std::vector<std::string> keys = {
        "id",      "type",    "title",    "handle",    "tag",     "slug",      "folder",
        "parent",  "archived", "created", "createdBy", "updated", "updatedBy", "aliases"};
    bool invoiceKey = type == "invoice" && (key == "status" || key == "number" || key == "payments");
    return invoiceKey || std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Checks run in order: own-action keys, outside events, unknown keys, then read-only or computed
// fields. The value (null when absent) goes through coerceFieldValue with today's date. A result
// patches the key and nullopt removes it, and the log uses the field label in lower case.
std::optional<Extras> setProperty(Context& context, const json::object& args) {
    RecordPtr record = context.must(requireText(args, "id"));
    std::string key = requireText(args, "key");
    if (ownActionOnly(record->type(), key)) {
        throw OpError("forbidden", key + " changes only through its own action", key);
    }
    if (store::isOutsideEvent(*record)) {
        throw OpError("forbidden", "Events are read-only. Edit them in Google Calendar.", key);
    }
    const store::FieldDef* def = store::fieldDef(record->type(), key);
    if (!def) {
        throw engine::invalid("Unknown property " + key, key);
    }
    if (def->readonly || def->kind == "computed") {
        throw OpError("forbidden", def->label + " can't be edited", key);
    }
    const json::value* given = store::member(args, "value");
    auto value = store::coerceFieldValue(context.state(), record->type(), key,
                                         given ? *given : json::value(nullptr), context.today());
    if (value) {
        context.patch(record->id(), json::object{{key, std::move(*value)}});
    } else {
        context.patch(record->id(), json::object{}, {key});
    }
    context.log("changed", record->id(), "Changed " + lower(def->label));
    return std::nullopt;
}

// The key a user typed as a handle or tag, or nothing when no letter or digit is left of it.
std::optional<std::string> keyOf(std::string typed) {
    // One leading @ or # is dropped, so @x and x are slugged alike.
    if (!typed.empty() && (typed[0] == '@' || typed[0] == '#')) {
        typed.erase(0, 1);
    }
    // The second slugify tells the fallback apart: if typed plus a lone x slugs to just x, typed
    // contributed nothing. In that case untitled came from the fallback, not from a user who typed
    // untitled.
    std::string slug = store::slugify(typed);
    // slugify names an empty result "untitled"; a key is never made up that way.
    if (slug == "untitled" && store::slugify(typed + " x") == "x") {
        return std::nullopt;
    }
    return slug;
}

// ^[a-z][a-z0-9-]*$
bool isKeyShape(const std::string& key) {
    if (key.empty() || key[0] < 'a' || key[0] > 'z') {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Types whose bodies changeKey leaves unwritten, returning their ids for regeneration instead.
bool isWikiPageType(const std::string& type) {
    return type == "topic" || type == "person" || type == "org" || type == "place" ||
           type == "project";
}

// People and organizations carry a handle written with @; projects and places carry a tag written
// with #. The typed key is normalised by keyOf and must then match the key shape, and an unchanged
// key is a no-op. If uniqueKey answers anything other than the key itself, another record holds
// it.
std::optional<Extras> changeKey(Context& context, const json::object& args) {
    RecordPtr record = context.must(requireText(args, "id"));
    const std::string& type = record->type();
    bool handle = type == "person" || type == "org";
    if (!handle && type != "project" && type != "place") {
        throw engine::invalid("Only people, organizations, projects and places have a handle or tag");
    }
    std::string field = handle ? "handle" : "tag";
    std::string sign = handle ? "@" : "#";
    auto key = keyOf(textArg(args, "key").value_or(""));
    if (!key || !isKeyShape(*key)) {
        throw engine::invalid("Use letters, digits and dashes", "key");
    }
    std::string old(record->text(field));
    if (*key == old) {
        return std::nullopt;
    }
    if (store::uniqueKey(context.state(), field, *key, record->id()) != *key) {
        throw OpError("duplicate-title", sign + *key + " is taken", "key");
    }
    context.patch(record->id(), json::object{{field, *key}});
    std::string kind = handle ? "mention" : "tag";
    std::vector<std::pair<std::string, std::string>> texts;
    // Rewrites are gathered during the walk and applied afterwards, so no body is set while
    // forEach is still visiting bodies.
    context.state().bodies.forEach([&](const std::string& id, const store::BodyPtr& body) {
        std::string rewritten = text::rewriteToken(body->text(), kind, old, *key);
        if (rewritten != body->text()) {
            texts.emplace_back(id, std::move(rewritten));
        }
    });
    std::vector<std::string> regenerate;
    int count = 0;
    for (auto& [id, text] : texts) {
        RecordPtr owner = context.get(id);
        // Bodies of wiki page types aren't written or counted; their ids go back, sorted, in the
        // extras.
        if (owner && isWikiPageType(owner->type())) {
            regenerate.push_back(id);
        } else {
            context.setBody(id, text);
            ++count;
        }
    }
    // Only records with the task facet have their titles rewritten.
    std::vector<RecordPtr> todos = context.state().withFacet("task");
    for (const auto& todo : todos) {
        std::string title(todo->text("title"));
        std::string rewritten = text::rewriteToken(title, kind, old, *key);
        if (rewritten != title) {
            context.patch(todo->id(), json::object{{"title", rewritten}});
            ++count;
        }
    }
    std::sort(regenerate.begin(), regenerate.end());
    std::string change = "Changed " + sign + old + " to " + sign + *key;
    context.log("changed", record->id(), change);
    // count covers rewritten bodies and titles. Zero leaves the toast as the change alone, 1 adds
    // in 1 place, and 3 adds in 3 places.
    std::string where = count == 0 ? ""
                        : count == 1 ? " in 1 place"
                                     : " in " + std::to_string(count) + " places";
    return Extras{engine::Toast{change + where, true, std::nullopt}, std::nullopt,
                  std::move(regenerate)};
}

// The field definition of rel on the source's type; refused unless it is a relation.
const store::FieldDef& relationField(const store::Record& source, const std::string& rel) {
    const store::FieldDef* def = store::fieldDef(source.type(), rel);
    if (!def || def->kind != "relation") {
        throw engine::invalid(rel + " is not a relation of " + source.type(), "rel");
    }
    return *def;
}

// The target is resolved and must be one of the relation's allowed types. A many-valued relation
// appends the target id once: [a] plus b gives [a, b], while adding a again changes nothing. A
// single-valued relation is replaced unless it already equals the target.
std::optional<Extras> linkRecord(Context& context, const json::object& args) {
    RecordPtr source = context.must(requireText(args, "from"));
    std::string rel = requireText(args, "rel");
    const store::FieldDef& def = relationField(*source, rel);
    RecordPtr target = context.state().resolve(requireText(args, "to"));
    if (!target) {
        throw OpError("not-found", "Record not found", "to");
    }
    if (std::find(def.to.begin(), def.to.end(), target->type()) == def.to.end()) {
        throw engine::invalid(typeLabel(target->type()) + " can't be linked as " + def.label, "to");
    }
    json::value stored(target->id());
    if (def.many) {
        json::array list;
        if (const auto* current = source->get(rel); current && current->is_array()) {
            list = current->get_array();
        }
        if (std::find(list.begin(), list.end(), stored) != list.end()) {
            return std::nullopt;
        }
        list.push_back(stored);
        stored = std::move(list);
    } else if (const auto* current = source->get(rel); current && *current == stored) {
        return std::nullopt;
    }
    context.patch(source->id(), json::object{{rel, std::move(stored)}});
    context.log("linked", source->id(),
                "Linked " + lower(def.label) + " " + store::displayTitleOf(*target));
    return std::nullopt;
}

// An unset or null relation is a no-op, and a single-valued relation is removed whatever to says.
// In a many-valued relation, an entry goes when it equals to as given or the id that to resolves
// to. If nothing was removed, there is no patch and no log.
std::optional<Extras> unlinkRecord(Context& context, const json::object& args) {
    RecordPtr source = context.must(requireText(args, "from"));
    std::string rel = requireText(args, "rel");
    const store::FieldDef& def = relationField(*source, rel);
    const json::value* current = source->get(rel);
    if (!current || current->is_null()) {
        return std::nullopt;
    }
    if (def.many) {
        // Without `to` every entry goes.
        auto to = textArg(args, "to");
        RecordPtr target = to ? context.state().resolve(*to) : nullptr;
        json::array kept;
        // A stored value that isn't a list is treated as empty, and it is replaced by an empty
        // list.
        for (const auto& entry : current->is_array() ? current->get_array() : json::array{}) {
            bool removed = !to || entry == json::value(*to) ||
                           (target && entry == json::value(target->id()));
            if (!removed) {
                kept.push_back(entry);
            }
        }
        if (current->is_array() && kept.size() == current->get_array().size()) {
            return std::nullopt;
        }
        context.patch(source->id(), json::object{{rel, std::move(kept)}});
    } else {
        context.patch(source->id(), json::object{}, {rel});
    }
    context.log("unlinked", source->id(), "Removed " + lower(def.label));
    return std::nullopt;
}

// The context argument is turned into project and place updates before the link rules run. Null
// clears place if one is set, otherwise project; a project sets project and clears place; a place
// sets place and clears project only when no place was set before. For example, {project: p} with
// place q gives {place: q}, and {place: r, project: p} gives {place: q, project: p}.
std::optional<Extras> setLinks(Context& context, const json::object& args) {
    RecordPtr item = mustItem(context, requireText(args, "id"));
    json::object current;
    if (const auto* links = item->object("links")) {
        current = *links;
    }
    json::object updates;
    if (const auto* given = store::objectMember(args, "links")) {
        updates = *given;
    }
    if (const json::value* contextArg = store::member(args, "context")) {
        if (contextArg->is_null()) {
            updates[current.contains("place") ? "place" : "project"] = nullptr;
        } else {
            RecordPtr target = contextArg->is_string()
                                   ? context.state().resolve(std::string(contextArg->get_string()))
                                   : nullptr;
            if (!target) {
                throw engine::invalid("Linked record not found", "context");
            }
            if (target->type() == "project") {
                updates["project"] = target->id();
                updates["place"] = nullptr;
            } else if (target->type() == "place") {
                if (!current.contains("place")) {
                    updates["project"] = nullptr;
                }
                updates["place"] = target->id();
            } else {
                throw engine::invalid("A context is a project or a place", "context");
            }
        }
    }
    // An empty merge is compared as an empty object, and an unchanged result is a no-op. Otherwise
    // the merge replaces links or, when empty, removes the key.
    std::optional<json::object> merged = applyLinks(context, current, updates);
    json::object result = merged.value_or(json::object{});
    if (store::sameValue(json::value(result), json::value(current))) {
        return std::nullopt;
    }
    if (merged) {
        context.patch(item->id(), json::object{{"links", std::move(*merged)}});
    } else {
        context.patch(item->id(), json::object{}, {"links"});
    }
    context.log("linked", item->id(), "Changed links");
    return std::nullopt;
}

}  // namespace

// Roles differ per op: key.change is online and limited to web and cli, unlink omits import, and
// link.set omits wiki-intake.
void registerPageFieldOps(engine::Registry& registry) {
    registry.registerOp(engine::defineOp("prop.set", "Edit", "offline",
                                         {"web", "cli", "agent-intake", "import", "wiki-intake"},
                                         "{id, key, value}", setProperty));
    registry.registerOp(engine::defineOp("key.change", "Change handle", "online", {"web", "cli"},
                                         "{id, key}", changeKey));
    registry.registerOp(engine::defineOp("link", "Link", "offline",
                                         {"web", "cli", "agent-intake", "import", "wiki-intake"},
                                         "{from, rel, to}", linkRecord));
    registry.registerOp(engine::defineOp("unlink", "Unlink", "offline",
                                         {"web", "cli", "agent-intake", "wiki-intake"},
                                         "{from, rel, to?}", unlinkRecord));
    registry.registerOp(engine::defineOp("link.set", "Link", "offline",
                                         {"web", "cli", "agent-intake", "import"},
                                         "{id, context?, links?}", setLinks));
}

}  // namespace wenlo::ops
