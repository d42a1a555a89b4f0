/*
 * Builds the data behind a page's header, its action menu and its delete dialog from a store state
 * snapshot. pageDeletePlan resolves the record and returns a refusal when the deletion guard gives
 * a reason. Otherwise it joins sentences about the record's impact, the pages linking to it and
 * its own note text, and returns either a null confirm or a dialog with an optional alternative
 * action. pageActions lists the menu items, with reasons when an item is disabled, and pageView
 * fills the header fields. All three go through mustRecord, so an id that doesn't resolve throws a
 * "not-found" OpError.
 */
#include "views/pages.hpp"

#include "engine/op_error.hpp"
#include "ops/record_ops.hpp"
#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "store/record_types.hpp"
#include "views/backlinks.hpp"

#include <algorithm>
#include <set>

namespace wenlo::views {

using store::RecordPtr;

namespace {

// Resolves the id through state.resolve and throws instead of returning null, so callers can
// dereference the result without checking.
RecordPtr mustRecord(const store::StoreState& state, const std::string& id) {
    RecordPtr record = state.resolve(id);
    if (!record) {
        throw engine::OpError("not-found", "Record not found");
    }
    return record;
}

// Whether a note's text holds more than its first "# " heading line.
bool hasOwnText(const std::optional<std::string>& text) {
    if (!text) {
        return false;
    }
    // Works on a copy, so cutting off the heading line leaves the stored body untouched.
    std::string rest = *text;
    std::size_t start = rest.find_first_not_of(" \t\r\n");
    // Only a heading that is the first non-blank content is cut. "  # Title\nBody" keeps "\nBody",
    // which is not blank, so the result is true. "# Title" alone becomes "", which gives false.
    if (start != std::string::npos && rest.compare(start, 2, "# ") == 0) {
        std::size_t end = rest.find('\n', start);
        rest = end == std::string::npos ? "" : rest.substr(end);
    }
    return !store::isBlank(rest);
}

std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return count == 1 ? one : many;
}

// The pages that mention or link to the record and are not counted in its impact.
std::vector<std::string> linkingPages(const store::StatePtr& state, const std::string& id,
                                      const json::object& impact) {
    // Gathers every id already listed in the impact's six lists, so a page named there isn't
    // reported again as a linking page. impact.at throws if any of these lists is missing.
    std::set<std::string> counted;
    for (const char* list : {"invoices", "stays", "todos", "bills", "projects", "people"}) {
        for (const auto& entry : impact.at(list).as_array()) {
            counted.emplace(entry.as_string());
        }
    }
    Backlinks links = backlinks(state, id);
    std::vector<std::string> sources;
    // Both mentions and direct links count as sources. The same source may appear several times;
    // the seen set below drops the repeats.
    for (const auto& group : links.mentionedIn) {
        for (const auto& item : group.items) {
            sources.push_back(item.from);
        }
    }
    for (const auto& linked : links.linkedFrom) {
        sources.push_back(linked.from);
    }
    std::vector<std::string> titles;
    std::set<std::string> seen;
    for (const auto& from : sources) {
        // Skips sources that no longer resolve, the record itself, non-pages and counted ids.
        // seen.insert comes last in the condition, so only accepted sources are marked and titles
        // keep first-encounter order.
        RecordPtr source = state->record(from);
        if (source && from != id && store::isPage(*source) && !counted.count(from) &&
            seen.insert(from).second) {
            titles.push_back(store::pageTitle(*source));
        }
    }
    return titles;
}

std::string backlinkSentence(const std::vector<std::string>& titles) {
    std::size_t n = titles.size();
    std::string shown;
    // Shows at most three titles. With five titles: "5 pages link here (A, B, C, …); their links
    // turn into broken links."
    for (std::size_t i = 0; i < n && i < 3; ++i) {
        shown += (i ? ", " : "") + titles[i];
    }
    if (n > 3) {
        shown += ", …";
    }
    return (n == 1 ? "1 page links" : std::to_string(n) + " pages link") + " here (" + shown +
           "); " + (n == 1 ? "its link turns" : "their links turn") + " into broken links.";
}

}  // namespace

json::object pageDeletePlan(const store::StatePtr& statePtr, const std::string& id) {
    const store::StoreState& state = *statePtr;
    RecordPtr record = mustRecord(state, id);
    // Folders are refused here because their deletion goes through a separate operation.
    if (record->type() == "folder") {
        throw engine::invalid("Use folder.delete for folders");
    }
    // A guard reason ends the plan. For an invoice, a hint about voiding is appended to the
    // reason.
    if (auto reason = store::deletionGuard(state, *record)) {
        return json::object{{"refusal", *reason + (record->type() == "invoice" ? " Use Void… instead." : "")}};
    }
    json::object impact = ops::impactOf(state, record->id());
    std::vector<std::string> parts;
    if (std::string sentence = ops::impactSentence(state, impact); !sentence.empty()) {
        parts.push_back(sentence);
    }
    std::size_t invoices = impact.at("invoices").as_array().size();
    // A person or org named on invoices gets a sentence saying the invoices keep the printed name.
    if ((record->type() == "person" || record->type() == "org") && invoices > 0) {
        parts.push_back(invoices == 1 ? "The invoice keeps its printed name."
                                      : "The invoices keep their printed name.");
    }
    // Linking pages are only looked up for page records; other records get an empty list.
    std::vector<std::string> linking =
        store::isPage(*record) ? linkingPages(statePtr, record->id(), impact) : std::vector<std::string>{};
    if (!linking.empty()) {
        parts.push_back(backlinkSentence(linking));
    }
    // Only an item with a task or time facet, plus a body that holds more than its heading, gets
    // the note warning.
    bool timed = record->type() == "item" &&
                 (store::hasFacet(*record, "task") || store::hasFacet(*record, "time"));
    bool noteText = timed && store::hasFacet(*record, "body") && hasOwnText(state.bodyText(record->id()));
    if (noteText) {
        parts.push_back("Its note is deleted with it.");
    }
    bool placeOrProject = record->type() == "place" || record->type() == "project";
    // A dialog is needed when the impact total is non-zero, the record is a place or project,
    // pages link to it, or its note holds text. Otherwise confirm is null, which signals deletion
    // without asking.
    bool ask = impact.at("total").to_number<double>() > 0 || placeOrProject || !linking.empty() || noteText;
    if (!ask) {
        return json::object{{"confirm", nullptr}};
    }
    std::string text;
    // Joins the collected sentences with single spaces.
    for (const auto& part : parts) {
        text += (text.empty() ? "" : " ") + part;
    }
    json::object confirm{{"title", "Delete " + store::displayTitleOf(*record) + "?"},
                         {"text", text},
                         {"confirm", "Delete"}};
    RecordPtr bound;
    // Takes the first folder whose "bind" text equals this record's id; any later matches are
    // ignored.
    for (const auto& folder : state.ofType("folder")) {
        if (folder->text("bind") == record->id()) {
            bound = folder;
            break;
        }
    }
    // The notes count is read from the impact as a double and truncated to an integer.
    auto notes = std::size_t(impact.at("notes").to_number<double>());
    std::string parentId = bound ? store::placedIn(*bound) : "";
    // text2 is added only when a bound folder holds notes. With 2 notes: "Delete keeps its 2 notes
    // in <path>; the folder becomes a normal folder."
    if (bound && notes > 0) {
        confirm["text2"] = "Delete keeps its " + std::to_string(notes) + " " +
                           plural(notes, "note", "notes") + " in " +
                           store::folderPathText(state, bound->id()) +
                           "; the folder becomes a normal folder.";
    }
    bool ownTime = record->type() == "item" && store::hasFacet(*record, "time") &&
                   !store::isOutsideEvent(*record);
    // The alternative is chosen in order. First, moving the notes to the bound folder's parent,
    // when there are notes and a parent. Else keep-note, for items with their own time (not an
    // outside event) and a body. Else archive, for pages. Other records get no alt.
    if (bound && notes > 0 && !parentId.empty()) {
        confirm["alt"] = json::object{{"label", "Move " + plural(notes, "note", "notes") + " to " +
                                                    store::folderPathText(state, parentId)},
                                      {"action", "move"}};
    } else if (ownTime && store::hasFacet(*record, "body")) {
        confirm["alt"] = json::object{{"label", "Keep the note"}, {"action", "keep-note"}};
    } else if (store::isPage(*record)) {
        confirm["alt"] = json::object{{"label", "Archive instead"}, {"action", "archive"}};
    }
    return json::object{{"confirm", std::move(confirm)}};
}

json::array pageActions(const store::StoreState& state, const std::string& id) {
    RecordPtr record = mustRecord(state, id);
    json::array actions;
    actions.push_back(json::object{{"id", "rename"}, {"label", "Rename"}, {"kbd", "E"}});
    json::object move{{"id", "move"}, {"label", "Move to…"}, {"kbd", "M"}};
    // Places and projects get Move disabled, with a reason built from their type's plural label.
    if (record->type() == "place" || record->type() == "project") {
        move["disabled"] = store::recordType(record->type())->plural + " live in their home folder";
    }
    actions.push_back(std::move(move));
    // Folders get no archive item. Other records toggle between archive and restore by their
    // current state.
    if (record->type() != "folder") {
        bool archived = store::isArchived(*record);
        json::object archive{{"id", archived ? "restore" : "archive"},
                             {"label", archived ? "Restore" : "Archive"}};
        const json::value* isYou = record->get("isYou");
        // Only a record whose isYou is boolean true is blocked, and only from archiving; restoring
        // stays enabled.
        if (!archived && isYou && isYou->is_bool() && isYou->get_bool()) {
            archive["disabled"] = "This is you. It can't be archived.";
        }
        actions.push_back(std::move(archive));
    }
    actions.push_back(json::object{{"id", "copy-link"}, {"label", "Copy link"}});
    actions.push_back(json::object{{"id", "delete"}, {"label", "Delete…"}, {"kbd", "Mod+Backspace"}, {"danger", true}});
    return actions;
}

json::object pageView(const store::StoreState& state, const std::string& id) {
    RecordPtr record = mustRecord(state, id);
    // Non-page records are refused with an invalid error.
    if (!store::isPage(*record)) {
        throw engine::invalid("Only pages have a page view");
    }
    const store::RecordType* type = store::recordType(record->type());
    std::string folder = store::placedIn(*record);
    // typeLabel is always "Note" for items. Other records get their registered type's label, or
    // the raw type string when recordType returns null.
    json::object view{{"title", store::pageTitle(*record)},
                      {"typeLabel", record->type() == "item" ? "Note" : type ? type->label : record->type()},
                      {"folder", folder.empty() ? json::value(nullptr) : json::value(folder)},
                      {"folderPath", store::folderPathText(state, folder)}};
    const json::object* body = record->object("body");
    // A body holding a string "date" marks a daily note, whose title is locked.
    if (body && store::stringMember(*body, "date")) {
        view["lock"] = "Daily notes are named by their date.";
    }
    const json::value* archived = record->get("archived");
    // The stored archived value is copied as-is, whatever its JSON type, and is null when absent.
    view["archived"] = archived ? *archived : json::value(nullptr);
    view["updated"] = record->text("updated");
    view["route"] = store::routeOf(state, record->id());
    return view;
}

}  // namespace wenlo::views
