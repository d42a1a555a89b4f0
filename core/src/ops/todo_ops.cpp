// Todo operations: adding and editing todos, completing and reopening them (with the next one of
// a repeating todo), statuses, hand order and projects, planning, and the todo's reminder.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"
#include "text/dates.hpp"
#include "text/inline_markdown.hpp"
#include "text/quick_add.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"
#include "todos/follow_up.hpp"
#include "todos/phrase_directory.hpp"
#include "todos/rank_keys.hpp"
#include "todos/repeats.hpp"
#include "todos/todo_patch.hpp"
#include "todos/todo_texts.hpp"
#include "todos/todo_values.hpp"
#include "todos/todo_view.hpp"

#include <algorithm>
#include <cctype>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;
using todos::viewText;

namespace {

// Counted in code points by checkText, not in bytes.
constexpr std::size_t kMaxTodoText = 2000;

Extras toast(const std::string& text, std::optional<std::string> name = std::nullopt) {
    return Extras{engine::Toast{text, true, std::move(name)}, std::nullopt, {}};
}

RecordPtr mustTodo(const Context& context, const json::object& args) {
    RecordPtr item = context.get(requireText(args, "id"));
    if (!item || !todos::isTodo(*item)) {
        throw OpError("not-found", "Todo not found");
    }
    return item;
}

// Patches the todo so that its view takes the changes.
RecordPtr change(Context& context, const store::Record& item, const json::object& changes) {
    todos::RecordPatch patch = todos::todoPatch(item, changes);
    return context.patch(item.id(), patch.fields, patch.remove);
}

// The key before every todo's, from the hand-ordered list kept per state while the call has
// written nothing.
std::string topRank(const Context& context) {
    store::StatePtr unchanged = context.unchanged();
    return unchanged ? todos::topRank(unchanged) : todos::topRank(context.state());
}

// The tags and handles the call reads: the committed state's table while it has written nothing.
todos::PhraseDirectory phraseDirectory(const Context& context) {
    store::StatePtr unchanged = context.unchanged();
    return unchanged ? todos::PhraseDirectory(unchanged) : todos::PhraseDirectory(context.state());
}

// Empty when the view has no text.
std::string textOf(const json::object& view) {
    return viewText(view, "text").value_or("");
}

// Only the exact actor "agent/claude" counts.
bool isAgent(const Context& context) {
    return context.env().actor.who == "agent/claude";
}

json::value orNull(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

// The context change to c with the project following it: a todo whose explicit project differs
// from its current context keeps its project; otherwise the project becomes c when c is a
// project, else none.
json::object contextChanges(const json::object& view, const std::optional<std::string>& context) {
    json::object changes{{"context", orNull(context)}};
    auto project = viewText(view, "project");
    auto current = viewText(view, "context");
    if (project && project != current) {
        return changes;
    }
    std::optional<std::string> next =
        context && todos::isProjectId(*context) ? context : std::nullopt;
    if (next != project) {
        changes["project"] = orNull(next);
    }
    return changes;
}

// --- adding -----------------------------------------------------------------------------------

json::object viewArg(const json::object& args, std::string_view name) {
    // An absent or null value gives an empty object. Any other non-object value is rejected,
    // naming the argument as the field.
    const json::value* value = store::member(args, name);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_object()) {
        throw engine::invalid(std::string(name) + " must be an object", std::string(name));
    }
    return value->get_object();
}

json::array peopleOf(const json::object& view) {
    const json::value* people = store::member(view, "people");
    return people && people->is_array() ? people->get_array() : json::array();
}

// Lays the parsed phrase over the defaults.
void layPhrase(json::object& view, const text::QuickParse& parsed) {
    view["text"] = parsed.title;
    if (parsed.context) {
        view["context"] = *parsed.context;
    }
    json::array people = peopleOf(view);
    for (const auto& person : parsed.people) {
        if (std::find(people.begin(), people.end(), json::value(person)) == people.end()) {
            people.emplace_back(person);
        }
    }
    view["people"] = std::move(people);
    if (parsed.day && !parsed.time) {
        view.erase("time");
    }
    if (parsed.day) {
        view["day"] = *parsed.day;
    }
    if (parsed.time) {
        view["time"] = *parsed.time;
    }
    if (parsed.duration) {
        view["duration"] = *parsed.duration;
    }
    if (parsed.reminder) {
        view["reminder"] = parsed.reminder->at ? json::object{{"at", *parsed.reminder->at}}
                                               : json::object{{"offset", *parsed.reminder->offset}};
    }
    if (parsed.deadline) {
        view["deadline"] = *parsed.deadline;
    }
    if (parsed.repeat) {
        view["repeat"] = *parsed.repeat;
    }
}

void checkText(const std::string& text) {
    if (store::isBlank(text)) {
        throw engine::invalid("A todo can't be empty", "text");
    }
    // A length over the limit counts code points, so multi-byte characters count once.
    if (text::codePointCount(text) > kMaxTodoText) {
        throw engine::invalid("A todo has at most 2000 characters", "text");
    }
}

std::optional<Extras> addTodo(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    // The id must be a well-formed record id of type item.
    if (!store::isRecordId(id) || store::typeOfId(id) != "item") {
        throw engine::invalid("Bad todo id");
    }
    json::object view = viewArg(args, "defaults");
    json::object fields = viewArg(args, "fields");
    if (auto phrase = textArg(args, "text")) {
        todos::PhraseDirectory directory = phraseDirectory(context);
        layPhrase(view, text::parseQuick(*phrase, context.today(), &directory));
    }
    for (const auto& [key, value] : fields) {
        view[key] = value;
    }
    view = todos::mergeView(json::object{}, view); // nulls mean absent
    const json::value* rawText = store::member(view, "text");
    std::string text = rawText && rawText->is_string()
                           ? std::string(store::collapseSpace(rawText->get_string()))
                           : "";
    checkText(text);
    view["text"] = text;
    for (const char* field : {"day", "deadline"}) {
        if (view.contains(field) && !todos::isDayValue(view.at(field))) {
            throw engine::invalid("Bad day", field);
        }
    }
    const json::value* status = store::member(view, "status");
    if (status && !(status->is_string() && todos::isStatus(status->get_string()))) {
        throw engine::invalid("Bad status", "status");
    }
    auto project = viewText(view, "project");
    // An explicit project must name an existing record of type project. A non-string project fails
    // the same way.
    if (view.contains("project") &&
        (!project || !context.get(*project) || context.get(*project)->type() != "project")) {
        throw engine::invalid("Pick a project", "project");
    }
    todos::checkScheduleValues(view);
    if (const json::object* reminder = store::objectMember(view, "reminder")) {
        view["reminder"] = *todos::reminderValue(*reminder);
    }
    auto context_ = viewText(view, "context");
    // A context must be an existing record whose id is a project id or a place id.
    if (view.contains("context") &&
        (!context_ || !(todos::isProjectId(*context_) || todos::isPlaceId(*context_)) ||
         !context.get(*context_))) {
        throw engine::invalid("A context is a project or a place", "context");
    }
    if (view.contains("time") && !view.contains("day")) {
        view["day"] = context.today();
    }
    if (view.contains("time") && !view.contains("duration")) {
        view["duration"] = 30;
    }
    if (project && !context_) {
        view["context"] = *project;
        context_ = project;
    }
    // Only a project named in "fields" is checked against the context. A project with no context
    // has already become the context above. So this throws only when the context came separately
    // and names another project, as with fields project P1 and a phrase context P2.
    auto namedProject = viewText(fields, "project");
    if (namedProject && context_ && todos::isProjectId(*context_) && *context_ != *namedProject) {
        throw engine::invalid(
            "A todo has one project, and its context names another one. Pick one of them.",
            "project");
    }
    if (!project && context_ && todos::isProjectId(*context_)) {
        view["project"] = *context_;
    }
    std::string statusText = status ? std::string(status->get_string()) : "todo";
    view["status"] = statusText;
    if (statusText == "done") {
        view["done"] = context.now();
    } else {
        view.erase("done");
    }
    auto rank = viewText(view, "rank");
    view["rank"] = rank && todos::isValidRank(*rank) ? *rank : topRank(context);
    view["people"] = peopleOf(view);
    // An agent-set reminder starts unaccepted. An "accept" value supplied any other way is
    // dropped.
    if (isAgent(context) && view.contains("reminder")) {
        view["accept"] = false;
    } else {
        view.erase("accept");
    }
    json::object record{{"id", id}, {"type", "item"}, {"slug", store::idTail(id)}, {"title", text}};
    for (auto& [key, value] : todos::todoPlaces(view)) {
        record[key] = value;
    }
    auto notes = viewText(view, "notes");
    // With notes, the item also becomes a note in the inbox folder; the folder id is empty when no
    // inbox exists. Its slug is made unique from the text instead of the id tail. The note text is
    // stored with setBody once the record exists.
    if (notes) {
        RecordPtr inbox = context.state().folderOfRole("inbox");
        record["body"] = json::object{{"folder", inbox ? inbox->id() : ""}};
        record["slug"] = store::uniqueSlug(context.state(), "item", store::slugify(text));
    }
    context.create(std::move(record));
    if (notes) {
        context.setBody(id, *notes);
    }
    context.log("created", id, "Added " + todos::text48(text));
    return toast(todos::addedLine(context.state(), view, context.today()), todos::text32(text));
}

// --- editing ----------------------------------------------------------------------------------

struct TextReferences {
    // Duplicate mentions are kept.
    std::vector<std::string> handles;   // mentions, in order
    std::optional<std::string> lastTag; // lower case
};

// Walks the inline tree depth-first, recording each node before its children. A tag met later in
// that walk overrides any earlier one.
void collectReferences(const std::vector<text::InlineNode>& nodes, TextReferences& found) {
    for (const auto& node : nodes) {
        if (node.kind == text::InlineKind::Mention) {
            found.handles.push_back(node.name);
        } else if (node.kind == text::InlineKind::Tag) {
            found.lastTag = node.name;
        }
        collectReferences(node.children, found);
    }
}

// The text with the last "#tag" token cut out, runs of spaces collapsed and trimmed.
std::string cutTag(const std::string& text, const std::string& tag) {
    std::string lower = text::lowerCase(text);
    std::string token = "#" + tag;
    // Searches a lower-cased copy from the end backwards. A match must end the text, or be
    // followed by something other than a letter, digit, '-' or '_'. So "#home" is not taken from
    // inside "#homework".
    std::size_t at = lower.rfind(token);
    while (at != std::string::npos) {
        std::size_t end = at + token.size();
        bool whole = end == lower.size() || !(std::isalnum((unsigned char)lower[end]) ||
                                              lower[end] == '-' || lower[end] == '_');
        if (whole) {
            std::string cut = text.substr(0, at) + text.substr(end);
            return store::collapseSpace(cut);
        }
        // At index 0 nothing is left to search, and at - 1 would wrap around.
        at = at == 0 ? std::string::npos : lower.rfind(token, at - 1);
    }
    // With no whole match, the text comes back unchanged and uncollapsed.
    return text;
}

// Mentions in the new text resolve through the phrase directory. Owners not yet among the people
// are appended, and existing people are never removed. The last tag, when it names a context, is
// cut from the text and applied through contextChanges. When text, people and context would all
// stay the same, nothing is written.
std::optional<Extras> editTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    std::string text = store::collapseSpace(textArg(args, "text").value_or(""));
    checkText(text);
    json::object view = todos::todoView(*item);
    TextReferences found;
    collectReferences(text::parseInline(text), found);
    todos::PhraseDirectory directory = phraseDirectory(context);
    json::array people = peopleOf(view);
    bool newPerson = false;
    for (const auto& handle : found.handles) {
        auto owner = directory.handleOwner(handle);
        if (owner && std::find(people.begin(), people.end(), json::value(*owner)) == people.end()) {
            people.emplace_back(*owner);
            newPerson = true;
        }
    }
    std::optional<std::string> contextId;
    if (found.lastTag) {
        contextId = directory.tagOwner(*found.lastTag);
    }
    std::string result = text;
    if (contextId) {
        std::string cut = cutTag(text, *found.lastTag);
        // If cutting leaves nothing, as when the whole text is "#home" and home names a context,
        // the tag stays as the text.
        result = cut.empty() ? text : cut;
    }
    if (result == textOf(view) && !contextId && !newPerson) {
        return std::nullopt;
    }
    // people is always written, even when no new person was found.
    json::object changes{{"text", result}, {"people", people}};
    if (contextId) {
        for (auto& [key, value] : contextChanges(view, contextId)) {
            changes[key] = value;
        }
    }
    change(context, *item, changes);
    context.log("edited", item->id(), "Edited the todo");
    return std::nullopt;
}

// --- completing, reopening and statuses ---------------------------------------------------------

// The about of the next occurrence: the completed todo's about record when it exists and is
// titled otherwise than the todo; else the completed todo itself when it has notes; else its about.
json::value nextAbout(const Context& context, const store::Record& item, const json::object& view) {
    auto about = viewText(view, "about");
    RecordPtr aboutRecord = about ? context.get(*about) : nullptr;
    if (aboutRecord && store::displayTitleOf(*aboutRecord) != textOf(view)) {
        return json::value(*about);
    }
    if (store::hasFacet(item, "body")) {
        return json::value(item.id());
    }
    return orNull(about);
}

void createNext(Context& context, const store::Record& item, const json::object& view,
                const std::string& nextId) {
    std::string repeat = viewText(view, "repeat").value_or("daily");
    std::string base = viewText(view, "day").value_or(context.today());
    json::object next{{"text", textOf(view)},
                      {"status", "todo"},
                      {"rank", todos::rankOf(item)},
                      {"people", peopleOf(view)}};
    next["day"] = todos::nextRepeatDay(base, repeat).value_or(base);
    for (const char* key : {"time", "duration", "repeat", "context", "project"}) {
        if (const json::value* value = store::member(view, key)) {
            next[key] = *value;
        }
    }
    if (const json::object* reminder = store::objectMember(view, "reminder");
        reminder && reminder->contains("offset")) {
        next["reminder"] = json::object{{"offset", reminder->at("offset")}};
    }
    if (json::value about = nextAbout(context, item, view); !about.is_null()) {
        next["about"] = about;
    }
    json::object record{
        {"id", nextId}, {"type", "item"}, {"slug", store::idTail(nextId)}, {"title", textOf(view)}};
    for (auto& [key, value] : todos::todoPlaces(next)) {
        record[key] = value;
    }
    context.create(std::move(record));
}

void complete(Context& context, const store::Record& item, const json::object& args) {
    // The view is read before the done patch, so the completed occurrence's repeat and schedule
    // feed the next one.
    json::object view = todos::todoView(item);
    change(context, item, json::object{{"done", momentArg(context, args)}, {"status", "done"}});
    if (view.contains("repeat")) {
        auto given = textArg(args, "nextId");
        std::string nextId = given ? *given : todos::successorId(item.id());
        if (!store::isRecordId(nextId) || store::typeOfId(nextId) != "item") {
            throw engine::invalid("Bad todo id", "nextId");
        }
        if (!context.get(nextId)) {
            createNext(context, item, view, nextId);
        }
    }
    context.log("done", item.id(), "Completed " + todos::text48(textOf(view)));
}

void reopen(Context& context, const store::Record& item, const std::string& status) {
    change(context, item,
           json::object{{"done", nullptr}, {"status", status == "done" ? "todo" : status}});
    context.log("reopened", item.id(),
                "Reopened " + todos::text48(std::string(item.text("title"))));
}

std::optional<Extras> toggleTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    std::string text(item->text("title"));
    if (todos::effectiveStatus(todos::todoView(*item)) == "done") {
        reopen(context, *item, "todo");
        return toast("Reopened " + todos::text32(text));
    }
    complete(context, *item, args);
    return toast("Done · " + todos::text32(text));
}

std::string statusArg(const json::object& args) {
    const json::value* status = store::member(args, "status");
    if (!status || !status->is_string() || !todos::isStatus(status->get_string())) {
        throw engine::invalid("Pick a status", "status");
    }
    return std::string(status->get_string());
}

// Moves the todo to a status; returns whether the effective status changed.
bool moveToStatus(Context& context, const store::Record& item, const json::object& args,
                  const std::string& status, bool logOpenMoves) {
    json::object view = todos::todoView(item);
    std::string current = todos::effectiveStatus(view);
    if (status == current) {
        if (viewText(view, "status") != status) {
            change(context, item, json::object{{"status", status}});
        }
        return false;
    }
    if (status == "done") {
        complete(context, item, args);
    } else if (current == "done") {
        reopen(context, item, status);
    } else {
        change(context, item, json::object{{"status", status}});
        if (logOpenMoves) {
            context.log("status", item.id(), "Moved to " + todos::statusLabel(status));
        }
    }
    return true;
}

std::optional<Extras> setStatus(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    std::string status = statusArg(args);
    // Read before the move, for the toast's from-and-to wording.
    std::string from = todos::effectiveStatus(todos::todoView(*item));
    if (!moveToStatus(context, *item, args, status, true)) {
        return std::nullopt;
    }
    return toast(todos::statusText(item->text("title"), from, status));
}

// Every argument is optional. An absent or null rank or status changes nothing, an absent project
// changes nothing, and a null project clears it. Status moves run first through moveToStatus. The
// item is then read again, since completing or reopening has patched it, and rank and project go
// in one more patch. The toast reports a project move first, then a status move; a rank-only move
// shows none.
std::optional<Extras> moveTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    const json::value* rankValue = store::member(args, "rank");
    std::optional<std::string> rank;
    if (rankValue && !rankValue->is_null()) {
        if (!rankValue->is_string() || !todos::isValidRank(rankValue->get_string())) {
            throw engine::invalid("Bad position", "rank");
        }
        rank = std::string(rankValue->get_string());
    }
    std::optional<std::string> status;
    if (args.contains("status") && !args.at("status").is_null()) {
        status = statusArg(args);
    }
    bool projectGiven = args.contains("project");
    std::optional<std::string> project;
    if (projectGiven && !args.at("project").is_null()) {
        const json::value& value = args.at("project");
        RecordPtr record =
            value.is_string() ? context.get(std::string(value.get_string())) : nullptr;
        if (!record || record->type() != "project") {
            throw engine::invalid("Pick a project", "project");
        }
        project = record->id();
    }
    std::string text(item->text("title"));
    std::string from = todos::effectiveStatus(todos::todoView(*item));
    bool statusMoved = status && moveToStatus(context, *item, args, *status, false);
    RecordPtr current = context.get(item->id());
    json::object view = todos::todoView(*current);
    json::object changes;
    if (rank && viewText(view, "rank") != rank) {
        changes["rank"] = *rank;
    }
    bool projectMoved = projectGiven && todos::projectOf(view) != project;
    if (projectMoved) {
        changes["project"] = orNull(project);
        auto context_ = viewText(view, "context");
        // The context follows the project only when it was empty or itself a project. A place
        // context stays.
        if (!context_ || todos::isProjectId(*context_)) {
            changes["context"] = orNull(project);
        }
    }
    if (!changes.empty()) {
        change(context, *current, changes);
    }
    if (!changes.empty() || statusMoved) {
        std::string line = projectMoved   ? "Changed the project"
                           : !statusMoved ? "Moved"
                                          : "Moved to " + todos::statusLabel(*status);
        context.log("moved", item->id(), line);
    }
    if (projectMoved) {
        std::string where =
            project ? std::string(context.must(*project)->text("title")) : "No project";
        return toast("Moved " + todos::text32(text) + " to " + where);
    }
    if (statusMoved) {
        return toast(todos::statusText(text, from, *status));
    }
    return std::nullopt;
}

// --- the task facet -----------------------------------------------------------------------------

std::optional<Extras> setTask(Context& context, const json::object& args) {
    RecordPtr item = context.must(requireText(args, "id"));
    if (item->type() != "item") {
        throw engine::invalid("Only items can be todos");
    }
    for (const char* field : {"day", "deadline"}) {
        if (args.contains(field) && !args.at(field).is_null() &&
            !todos::isDayValue(args.at(field))) {
            throw engine::invalid("Bad day", field);
        }
    }
    if (args.contains("duration") && !args.at("duration").is_null() &&
        !todos::isDurationValue(args.at("duration"))) {
        throw engine::invalid("Bad duration", "duration");
    }
    if (args.contains("repeat") && !args.at("repeat").is_null() &&
        !(args.at("repeat").is_string() && todos::isRepeat(args.at("repeat").get_string()))) {
        throw engine::invalid("Bad repeat", "repeat");
    }
    bool added = !todos::isTodo(*item);
    if (added) {
        item = context.patch(item->id(),
                             json::object{{"task", json::object{{"status", "todo"},
                                                                {"done", nullptr},
                                                                {"rank", topRank(context)}}}});
    }
    json::object changes;
    for (const char* key : {"day", "deadline", "repeat", "duration"}) {
        if (args.contains(key) &&
            !(std::string_view(key) == "day" && store::hasFacet(*item, "time"))) {
            changes[key] = args.at(key);
        }
    }
    if (!changes.empty()) {
        change(context, *item, changes);
    }
    std::string text(item->text("title"));
    if (added) {
        context.log("created", item->id(), "Added to Todos");
        return toast("Made " + todos::text32(text) + " a todo");
    }
    if (!changes.empty()) {
        context.log("edited", item->id(), "Changed the todo");
    }
    return std::nullopt;
}

std::optional<Extras> clearTask(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    const json::object* time = item->object("time");
    if (!time && !store::hasFacet(*item, "body")) {
        throw engine::invalid("The todo is all this item has. Delete it instead.");
    }
    json::object fields;
    std::string where = "still in Notes";
    if (time && time->contains("calendar")) {
        where = "still on the calendar";
    } else if (time) {
        json::object event = *time;
        event["calendar"] = "Personal";
        fields["time"] = std::move(event);
        where = "now an event on Personal";
    }
    context.patch(item->id(), fields, {"task"});
    context.log("edited", item->id(), "Removed from Todos");
    return toast("Removed from Todos · " + where);
}

// --- planning -----------------------------------------------------------------------------------

std::optional<Extras> planTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    const json::value* day = store::member(args, "day");
    if (!day || !todos::isDayValue(*day)) {
        throw engine::invalid("Pick a day", "day");
    }
    const json::value* time = store::member(args, "time");
    if (time && !time->is_null() && !todos::isTimeValue(*time)) {
        throw engine::invalid("Bad time", "time");
    }
    const json::value* duration = store::member(args, "duration");
    bool durationGiven = duration && !duration->is_null();
    if (durationGiven && !todos::isDurationValue(*duration)) {
        throw engine::invalid("Bad duration", "duration");
    }
    json::object view = todos::todoView(*item);
    std::string newDay(day->get_string());
    std::optional<std::string> newTime =
        !time             ? viewText(view, "time")
        : time->is_null() ? std::nullopt
                          : std::optional<std::string>(std::string(time->get_string()));
    json::value newDuration =
        view.contains("duration") ? view.at("duration") : json::value(nullptr);
    const json::object* facet = item->object("time");
    // Timed by a calendar event: the time facet names a calendar and the view has a time.
    bool calendarTimed = facet && facet->contains("calendar") && view.contains("time");
    if (durationGiven) {
        newDuration = *duration;
    } else if (newTime && !calendarTimed && newDuration.is_null()) {
        newDuration = 30;
    }
    todos::ReminderFollowUp followUp =
        todos::reminderFollowUp(view, newDay, newTime, context.now(), context.today());
    json::object changes{{"day", newDay}, {"time", orNull(newTime)}, {"duration", newDuration}};
    for (const auto& [key, value] : followUp.patch) {
        changes[key] = value;
    }
    change(context, *item, changes);
    std::string when = newTime ? " " + *newTime : "";
    context.log("planned", item->id(),
                "Planned for " + todos::dateText(newDay, context.today()) + when);
    std::optional<long long> minutes;
    if (durationGiven) {
        // Minutes are set only from a given duration, so the toast's duration wording depends on
        // durationGiven.
        minutes = (long long)*store::numberOf(*duration);
    }
    return toast("Planned " + todos::text32(textOf(view)) + " · " +
                 todos::whenText(newDay, newTime, minutes, durationGiven, context.today()) +
                 followUp.suffix);
}

std::optional<Extras> unplanTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    json::object view = todos::todoView(*item);
    if (!view.contains("day") && !view.contains("time")) {
        return std::nullopt;
    }
    todos::ReminderFollowUp followUp =
        todos::reminderFollowUp(view, std::nullopt, std::nullopt, context.now(), context.today());
    json::object changes{{"day", nullptr}, {"time", nullptr}};
    for (const auto& [key, value] : followUp.patch) {
        changes[key] = value;
    }
    change(context, *item, changes);
    context.log("unplanned", item->id(), "Removed the date");
    return toast("Unplanned " + todos::text32(textOf(view)) + followUp.suffix);
}

// --- the reminder -------------------------------------------------------------------------------

std::optional<Extras> remindTodo(Context& context, const json::object& args) {
    // An absent or null reminder removes it. Any other value must be an object that reminderValue
    // accepts. Fired and snoozed marks are always cleared, so the new reminder starts fresh.
    // "accept" becomes false for an agent-set reminder and null otherwise.
    RecordPtr item = mustTodo(context, args);
    const json::value* reminder = store::member(args, "reminder");
    json::value stored = nullptr;
    if (reminder && !reminder->is_null()) {
        auto checked =
            reminder->is_object() ? todos::reminderValue(reminder->get_object()) : std::nullopt;
        if (!checked) {
            throw engine::invalid("Bad reminder", "reminder");
        }
        stored = std::move(*checked);
    }
    json::object changes{{"reminder", stored}, {"fired", nullptr}, {"snoozed", nullptr}};
    changes["accept"] =
        isAgent(context) && !stored.is_null() ? json::value(false) : json::value(nullptr);
    change(context, *item, changes);
    context.log("reminder", item->id(),
                stored.is_null() ? "Removed the reminder" : "Set a reminder");
    return std::nullopt;
}

std::optional<Extras> snoozeTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    auto until = todos::untilValue(store::member(args, "until"));
    if (!until) {
        throw engine::invalid("Pick when", "until");
    }
    json::object view = todos::todoView(*item);
    json::object changes{{"snoozed", *until}};
    if (!view.contains("reminder")) {
        changes["reminder"] = json::object{{"at", *until}};
    }
    change(context, *item, changes);
    // Splits until by position: the first 10 characters as the day, and five from index 11 as hour
    // and minute. This expects untilValue to give YYYY-MM-DDTHH:MM form.
    std::string text = "Snoozed until " + todos::dayWord(until->substr(0, 10), context.today()) +
                       " " + until->substr(11, 5);
    context.log("snoozed", item->id(), text);
    return toast(text);
}

std::optional<Extras> acceptTodo(Context& context, const json::object& args) {
    RecordPtr item = mustTodo(context, args);
    json::object view = todos::todoView(*item);
    const json::value* accept = store::member(view, "accept");
    if (!accept || !accept->is_bool() || accept->get_bool()) {
        return std::nullopt;
    }
    change(context, *item, json::object{{"accept", nullptr}});
    context.log("accepted", item->id(), "Accepted the reminder");
    return std::nullopt;
}

engine::OpDef todoOp(std::string name, std::string label, std::vector<std::string> roles, bool bulk,
                     std::string arguments, engine::OpExec exec) {
    engine::OpDef def = engine::defineOp(std::move(name), std::move(label), "offline",
                                         std::move(roles), std::move(arguments), std::move(exec));
    def.bulk = bulk;
    return def;
}

} // namespace

void registerTodoOps(engine::Registry& registry) {
    // agents adds the agent-intake role to web and cli, while owner operations stay with web and
    // cli only.
    const std::vector<std::string> agents = {"web", "cli", "agent-intake"};
    const std::vector<std::string> owner = {"web", "cli"};
    auto add = todoOp("todo.add", "Add todo", {"web", "cli", "agent-intake", "import"}, false,
                      "{id, text?, defaults?, fields?}", addTodo);
    add.ids = {"id"};
    registry.registerOp(std::move(add));
    registry.registerOp(todoOp("todo.edit", "Edit", agents, false, "{id, text}", editTodo));
    registry.registerOp(
        todoOp("todo.toggle", "Done", agents, true, "{id, at?, nextId?}", toggleTodo));
    // Two names register the same status operation.
    for (const char* name : {"todo.status", "task.setStatus"}) {
        registry.registerOp(
            todoOp(name, "Status", agents, false, "{id, status, at?, nextId?}", setStatus));
    }
    registry.registerOp(todoOp("todo.move", "Move", agents, true,
                               "{id, rank?, status?, project?, at?, nextId?}", moveTodo));
    registry.registerOp(todoOp("task.move", "Move", agents, false,
                               "{id, rank?, status?, project?, at?, nextId?}", moveTodo));
    registry.registerOp(todoOp("task.set", "Todo", agents, false,
                               "{id, day?, deadline?, repeat?, duration?}", setTask));
    registry.registerOp(todoOp("task.clear", "Remove from Todos", owner, false, "{id}", clearTask));
    registry.registerOp(
        todoOp("todo.plan", "Plan", agents, true, "{id, day, time?, duration?}", planTodo));
    registry.registerOp(todoOp("todo.unplan", "Unplan", owner, true, "{id}", unplanTodo));
    registry.registerOp(todoOp("todo.remind", "Remind", agents, false,
                               "{id, reminder: {at} | {offset} | null}", remindTodo));
    registry.registerOp(todoOp("todo.snooze", "Snooze", owner, false, "{id, until}", snoozeTodo));
    registry.registerOp(todoOp("todo.accept", "Accept", owner, false, "{id}", acceptTodo));
}

} // namespace wenlo::ops
