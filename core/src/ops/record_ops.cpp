// Deleting any record, with its bound folder; and the impact shown before a delete.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "ops/record_ops.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <set>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

json::object impactOf(const store::StoreState& state, const std::string& id) {
    json::array invoices, stays, todos, bills, projects, people;
    std::set<std::string> seen;
    // In id order, so that the same store always names the same records first.
    std::vector<store::InboundRef> refs = state.inbound(id);
    std::sort(refs.begin(), refs.end(),
              [](const store::InboundRef& a, const store::InboundRef& b) { return a.from < b.from; });
    for (const auto& ref : refs) {
        // The self check runs first. seen.insert returns false for a source already counted.
        if (ref.from == id || !seen.insert(ref.from).second) {
            continue;
        }
        RecordPtr source = state.record(ref.from);
        if (!source) {
            continue;
        }
        const std::string& type = source->type();
        if (type == "invoice") {
            invoices.emplace_back(ref.from);
        } else if (type == "stay") {
            stays.emplace_back(ref.from);
        } else if (type == "item" && store::hasFacet(*source, "task")) {
            todos.emplace_back(ref.from);
        } else if (type == "bill") {
            bills.emplace_back(ref.from);
        } else if (type == "project") {
            projects.emplace_back(ref.from);
        } else if (type == "person") {
            people.emplace_back(ref.from);
        }
    }
    int notes = 0;
    for (const auto& folder : state.ofType("folder")) {
        if (folder->text("bind") != id) {
            continue;
        }
        for (const auto& child : state.childrenOf(folder->id())) {
            // The bool adds 0 or 1.
            notes += child->type() == "item" && store::hasFacet(*child, "body");
        }
    }
    std::size_t total = invoices.size() + stays.size() + todos.size() + bills.size() +
                        projects.size() + people.size();
    return json::object{{"invoices", std::move(invoices)}, {"stays", std::move(stays)},
                        {"todos", std::move(todos)},       {"bills", std::move(bills)},
                        {"projects", std::move(projects)}, {"people", std::move(people)},
                        {"notes", notes},                  {"total", total}};
}

// Counts come from the full lists, but only the first three invoice titles are named: five
// invoices give "5 invoices (A, B, C)". Parts are joined with commas, with " and " before the last
// one. Notes and total are not used here.
std::string impactSentence(const store::StoreState& state, const json::object& impact) {
    std::vector<std::string> parts;
    auto count = [&](const char* list) { return impact.at(list).as_array().size(); };
    if (std::size_t n = count("invoices")) {
        std::string titles;
        const auto& ids = impact.at("invoices").as_array();
        for (std::size_t i = 0; i < ids.size() && i < 3; ++i) {
            titles += (i ? ", " : "") + store::displayTitle(state, std::string(ids[i].as_string()));
        }
        parts.push_back(std::to_string(n) + (n > 1 ? " invoices" : " invoice") + " (" + titles + ")");
    }
    for (const auto& [list, word] : {std::pair{"stays", " stay"}, {"todos", " todo"},
                                     {"bills", " bill"}, {"projects", " project"}}) {
        if (std::size_t n = count(list)) {
            parts.push_back(std::to_string(n) + word + (n > 1 ? "s" : ""));
        }
    }
    if (std::size_t n = count("people")) {
        parts.push_back(std::to_string(n) + (n > 1 ? " people" : " person"));
    }
    if (parts.empty()) {
        return "";
    }
    std::string joined = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        joined += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return "Linked to " + joined + ".";
}

namespace {

// Picks the list route to show after a delete, by type. Items count as notes only with a body
// facet, and other types get no navigation.
std::optional<std::string> navAfterDelete(const store::Record& record) {
    const std::string& type = record.type();
    if (type == "person" || type == "org") {
        return "#/people";
    }
    if (type == "note" || (type == "item" && store::hasFacet(record, "body"))) {
        return "#/notes";
    }
    if (type == "topic" || type == "project") {
        return "#/wiki";
    }
    if (type == "invoice") {
        return "#/invoices";
    }
    if (type == "place") {
        return "#/money";
    }
    return std::nullopt;
}

// Notes and subfolders of the bound folder move to its parent, and the folder goes; or the
// folder only loses its binding.
void releaseBoundFolder(Context& context, const std::string& id, bool moveNotes) {
    // Bound folders are gathered first, so the patches and removals below work from a fixed list.
    std::vector<RecordPtr> bound;
    for (const auto& folder : context.state().ofType("folder")) {
        if (folder->text("bind") == id) {
            bound.push_back(folder);
        }
    }
    for (const auto& folder : bound) {
        const json::value* parent = folder->get("parent");
        bool hasParent = parent && parent->is_string();
        // When not moving, or when the folder has no string parent to move into, the folder stays
        // and only its "bind" field is removed.
        if (!moveNotes || !hasParent) {
            context.patch(folder->id(), {}, {"bind"});
            continue;
        }
        std::string target(parent->get_string());
        // Child folders are reparented, note items get their body.folder changed, and other
        // records with a "folder" field get that field. Children matching none of these are not
        // patched before the folder is removed.
        std::vector<RecordPtr> children = context.state().childrenOf(folder->id());
        for (const auto& child : children) {
            if (child->type() == "folder") {
                context.patch(child->id(), json::object{{"parent", target}});
            } else if (child->type() == "item" && child->object("body")) {
                json::object body = *child->object("body");
                body["folder"] = target;
                context.patch(child->id(), json::object{{"body", std::move(body)}});
            } else if (child->get("folder")) {
                context.patch(child->id(), json::object{{"folder", target}});
            }
        }
        context.remove(folder->id());
    }
}

// Folders must go through folder.delete, and store::deletionGuard can veto with a reason reported
// as forbidden. Bound folders are released before the record is removed. With "notes": "move"
// their contents move up; any other value, or none, keeps the folders and only unbinds them. The
// title for the log and toast comes from the record loaded at the start.
std::optional<Extras> deleteRecord(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr record = context.must(id);
    if (record->type() == "folder") {
        throw engine::invalid("Use folder.delete for folders");
    }
    if (auto reason = store::deletionGuard(context.state(), *record)) {
        throw OpError("forbidden", *reason);
    }
    releaseBoundFolder(context, id, textArg(args, "notes").value_or("keep") == "move");
    std::string title = store::displayTitleOf(*record);
    context.remove(id);
    context.log("deleted", id, "Deleted " + title);
    return Extras{engine::Toast{"Deleted " + title, true, std::nullopt}, navAfterDelete(*record), {}};
}

}  // namespace

void registerRecordOps(engine::Registry& registry) {
    engine::OpDef def;
    def.name = "delete";
    def.label = "Delete";
    // Unlike the offline helpers elsewhere, delete runs online, is open to web and cli, and is
    // allowed in bulk.
    def.mode = "online";
    def.roles = {"web", "cli"};
    def.bulk = true;
    def.arguments = "{id, notes?: move|keep}";
    def.exec = deleteRecord;
    registry.registerOp(std::move(def));
}

}  // namespace wenlo::ops
