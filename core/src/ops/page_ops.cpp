// Creating and renaming pages, and the daily note of a date.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/field_values.hpp"
#include "store/folder_rules.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/note_properties.hpp"
#include "store/record_types.hpp"
#include "store/store_state.hpp"
#include "text/date_words.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"

#include <algorithm>
#include <array>
#include <map>

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Wraps the text in a toast, with an optional route to open. The toast's other two fields and the
// last member of Extras are fixed as written here.
Extras toast(const std::string& text, std::optional<std::string> nav = std::nullopt) {
    return Extras{engine::Toast{text, true, std::nullopt}, std::move(nav), {}};
}

// Builds a level-1 Markdown heading followed by a blank line, so "Plan" gives "# Plan\n\n". It is
// the starting body of new notes, topics and generated notes.
std::string headingText(const std::string& title) { return "# " + title + "\n\n"; }

// The folder a new page of `type` goes to when none is given.
RecordPtr defaultFolder(const store::StoreState& state, const std::string& type) {
    // The type's home folder wins. Only topics have a fallback: the first folder, in ofType order,
    // whose tree is "wiki" and that is not locked. Any other type with no home folder gets
    // nullptr, which createPage turns into the "No folder" error.
    if (RecordPtr home = state.homeFolder(type)) {
        return home;
    }
    if (type == "topic") {
        for (const auto& folder : state.ofType("folder")) {
            if (folder->text("tree") == "wiki" && !store::isLockedFolder(*folder)) {
                return folder;
            }
        }
    }
    return nullptr;
}

// Collapses runs of whitespace and keeps the text up to the first space. When there is no space,
// find returns npos and substr keeps the whole string. So "Ana  Novak" gives "Ana", and an empty
// title gives "".
std::string firstWord(const std::string& title) {
    std::string words = store::collapseSpace(title);
    return words.substr(0, words.find(' '));
}

// An organization's title without its legal form ("Lincoln Inc" → "Lincoln"); whole words only.
std::string withoutLegalForm(const std::string& title) {
    // Words are compared after lower-casing and must match a form exactly. "Acme LLC" drops "LLC",
    // but "Inc." with an extra dot is kept.
    static const std::array<std::string_view, 6> forms = {"d.o.o.", "s.p.", "d.d.", "llc", "ltd",
                                                          "inc"};
    std::string kept;
    std::string words = store::collapseSpace(title);
    std::size_t start = 0;
    // Walks the collapsed words split on single spaces. For "Lincoln Inc": "Lincoln" is kept,
    // start moves to 8, "Inc" is dropped, find returns npos and the loop breaks. A title made only
    // of legal forms gives "".
    while (start <= words.size()) {
        std::size_t end = words.find(' ', start);
        std::string word = words.substr(start, end == std::string::npos ? end : end - start);
        std::string lower = text::services().lowerCase(word);
        if (std::find(forms.begin(), forms.end(), lower) == forms.end()) {
            kept += (kept.empty() ? "" : " ") + word;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return kept;
}

// The colour proposed for a new project: the least used of the first six colours among the
// projects that are neither done nor archived; the first in list order wins ties.
std::string newProjectColour(const store::StoreState& state) {
    static const std::array<std::string_view, 6> order = {"blue", "plum", "crimson", "brown",
                                                          "teal", "orange"};
    // Counts colours of live projects only. Colours outside the six are counted but can never be
    // chosen. Looking up a colour that no project uses inserts it with a count of 0.
    std::map<std::string, int, std::less<>> used;
    for (const auto& project : state.ofType("project")) {
        if (project->text("status") != "Done" && !store::isArchived(*project)) {
            ++used[std::string(project->text("color"))];
        }
    }
    // The strict < keeps the earlier colour on ties. With blue used twice and the rest unused:
    // plum (0 < 2) replaces blue, and crimson (0, not below 0) leaves plum as the result.
    std::string_view best = order[0];
    for (auto colour : order) {
        if (used[std::string(colour)] < used[std::string(best)]) {
            best = colour;
        }
    }
    return std::string(best);
}

// Keys in the caller's props that createPage skips. Identity, placement and bookkeeping fields are
// set by the op itself or not at all, never from props.
const std::vector<std::string> kReservedProps = {
    "id",      "type",    "title",     "handle",  "tag",       "slug",      "folder",
    "parent",  "archived", "created",  "createdBy", "updated", "updatedBy", "aliases"};

// handle and tag are always assigned, overwriting anything from props. Each goes through
// store::uniqueKey against the existing records. The remaining defaults go through `add`, which
// only fills keys that props did not already supply.
void addDefaults(const store::StoreState& state, const std::string& type, const std::string& title,
                 json::object& record) {
    auto add = [&](const char* key, json::value value) {
        if (!record.contains(key)) {
            record[key] = std::move(value);
        }
    };
    if (type == "person") {
        // A person's handle comes from the first word of the title, so "Ana Novak" is based on
        // slugify("Ana"). An org's handle uses the whole title minus legal forms.
        record["handle"] = store::uniqueKey(state, "handle", store::slugify(firstWord(title)));
        add("tags", json::array());
    } else if (type == "org") {
        record["handle"] = store::uniqueKey(state, "handle", store::slugify(withoutLegalForm(title)));
    } else if (type == "place") {
        record["tag"] = store::uniqueKey(state, "tag", store::slugify(firstWord(title)));
        add("kind", "Other");
        add("address", "");
        add("color", "gray");
        add("sharedMeters", false);
        add("units", json::array());
        add("readings", json::array());
        add("monthlyBills", json::array());
        add("utilitiesToTenant", false);
    } else if (type == "project") {
        record["tag"] = store::uniqueKey(state, "tag", store::slugify(firstWord(title)));
        add("status", "Active");
        add("color", json::value(newProjectColour(state)));
    } else if (type == "topic") {
        add("sources", json::array());
    }
}

// Validates type and id, picks and checks the folder, then the title and slug. It builds the
// record, creates it (plus a bound folder for some places and projects), sets the starting body
// and logs. Notes are stored with type "item", and their folder and date live inside `body`. Every
// other page type keeps folder and date at the top level.
std::optional<Extras> createPage(Context& context, const json::object& args) {
    std::string type = textArg(args, "type").value_or("");
    if (!store::isPageType(type)) {
        throw engine::invalid(type + " is not a page type", "type");
    }
    std::string id = requireText(args, "id");
    // rfind(…, 0) is a starts-with test: a page of type "person" needs an id beginning "person:".
    if (id.rfind(type + ":", 0) != 0 || !store::isRecordId(id)) {
        throw engine::invalid("Bad id", "id");
    }
    const store::StoreState& state = context.state();
    auto folderArg = textArg(args, "folder");
    // A given folder id is used as is, whatever state.record returned; placementCheck is the check
    // applied to it. Without one, the default folder's id is used, and "" when there is none.
    RecordPtr folder = folderArg ? state.record(*folderArg) : defaultFolder(state, type);
    std::string folderId = folderArg ? *folderArg : folder ? folder->id() : "";
    if (folderId.empty()) {
        throw engine::invalid("No folder to put it in", "folder");
    }
    if (auto message = store::placementCheck(state, type, folderId)) {
        throw engine::invalid(*message, "folder");
    }
    std::string title = store::checkPageTitle(state, textArg(args, "title").value_or(""), folderId);
    // Notes take their slug from the "item" space. The slug defaults to the checked title when no
    // slug argument is given.
    std::string slug = store::uniqueSlug(state, type == "note" ? "item" : type,
                                         store::slugify(textArg(args, "slug").value_or(title)));
    auto date = textArg(args, "date");
    auto text = textArg(args, "body");
    const json::object* props = store::objectMember(args, "props");
    json::object record{{"id", id}, {"slug", slug}, {"title", title}};
    if (type == "note") {
        record["type"] = "item";
        json::object body{{"folder", folderId}};
        if (date) {
            body["date"] = *date;
        }
        record["body"] = std::move(body);
        const auto* event = props ? store::stringMember(*props, "event") : nullptr;
        // A note's props.event, when it resolves to a record, becomes links.about. openMeetingNote
        // later follows this link to find an event's note.
        if (RecordPtr about = event ? state.resolve(std::string(*event)) : nullptr) {
            record["links"] = json::object{{"about", about->id()}};
        }
    } else {
        record["type"] = type;
        record["folder"] = folderId;
        // Iterates an empty object when props is absent. A prop that coerceFieldValue rejects
        // (nullopt) is dropped without an error.
        for (const auto& [key, value] : props ? *props : json::object{}) {
            std::string name(key);
            if (std::find(kReservedProps.begin(), kReservedProps.end(), name) !=
                kReservedProps.end()) {
                continue;
            }
            if (auto coerced = store::coerceFieldValue(state, type, name, value, context.today())) {
                record[name] = std::move(*coerced);
            }
        }
        // Runs after the props so defaults only fill gaps, except handle and tag, which it always
        // sets. The date argument is written last and so overrides any "date" prop.
        addDefaults(state, type, title, record);
        if (date) {
            record["date"] = *date;
        }
    }
    // Places and projects whose role folder sits in the "notes" tree get a companion folder. Its
    // id must be supplied by the caller, which is why boundFolderId is listed in create.ids at
    // registration.
    RecordPtr roleFolder = type == "place"     ? state.folderOfRole("places")
                           : type == "project" ? state.folderOfRole("projects")
                                               : nullptr;
    bool boundFolder = roleFolder && roleFolder->text("tree") == "notes";
    auto boundFolderId = textArg(args, "boundFolderId");
    if (boundFolder && !boundFolderId) {
        throw engine::invalid("boundFolderId required", "boundFolderId");
    }
    // The page is created before its bound folder. The folder's `bind` points back at the page id,
    // and renamePage uses that link to retitle it.
    context.create(std::move(record));
    if (boundFolder) {
        context.create(json::object{
            {"id", *boundFolderId},
            {"type", "folder"},
            {"slug", store::idTail(*boundFolderId)},
            {"title", title},
            {"tree", "notes"},
            {"parent", roleFolder->id()},
            {"dir", store::uniqueDir(context.state(), store::slugify(title), roleFolder->id(), "notes")},
            {"locked", false},
            {"bind", id}});
    }
    // An explicit body argument wins. Otherwise only notes and topics get a heading of their
    // title; other types are created with no body set.
    if (text) {
        context.setBody(id, *text);
    } else if (type == "note" || type == "topic") {
        context.setBody(id, headingText(title));
    }
    context.log("created", id, "Created " + title);
    return toast(type == "project" ? "Created project " + title : "Created " + title,
                 store::routeOf(context.state(), id));
}

// The text with its leading level-1 heading renamed, when that heading is the old title.
std::optional<std::string> renamedHeading(const std::string& text, const std::string& oldTitle,
                                          const std::string& newTitle) {
    // Skips leading blank lines. The first non-blank line must be "# " followed by a title equal
    // to the old one under normalizeName; anything else returns nullopt. Indentation and
    // everything from that line's newline onward are kept. So "\n# Plan\nx", renamed from "Plan"
    // to "Roadmap", gives "\n# Roadmap\nx".
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        if (store::isBlank(line)) {
            if (end == std::string::npos) {
                return std::nullopt;
            }
            start = end + 1;
            continue;
        }
        std::size_t indent = line.find_first_not_of(" \t");
        std::string_view content = line.substr(indent);
        if (content.rfind("# ", 0) != 0 ||
            store::normalizeName(content.substr(2)) != store::normalizeName(oldTitle)) {
            return std::nullopt;
        }
        return text.substr(0, start + indent) + "# " + newTitle +
               (end == std::string::npos ? "" : text.substr(end));
    }
    return std::nullopt;
}

// Daily notes (a date inside `body`) cannot be renamed. Outside events can only be renamed when
// their `body` carries its own title. A title that did not change is a no-op with no patch or log.
std::optional<Extras> renamePage(Context& context, const json::object& args) {
    RecordPtr page = context.must(requireText(args, "id"));
    if (!store::isPage(*page)) {
        throw engine::invalid("Only pages can be renamed", "id");
    }
    const json::object* body = page->object("body");
    if (body && store::stringMember(*body, "date")) {
        throw OpError("locked", "Daily notes are named by their date.", "title");
    }
    // When `body` holds its own title, the new title is written there (see the fields built
    // below); otherwise it goes to the top-level title field.
    bool ownTitle = body && store::stringMember(*body, "title");
    if (store::isOutsideEvent(*page) && !ownTitle) {
        throw OpError("forbidden", "Events are read-only. Edit them in Google Calendar.", "title");
    }
    std::string old = store::pageTitle(*page);
    std::string title = store::checkPageTitle(context.state(), textArg(args, "title").value_or(""),
                                              store::placedIn(*page), page->id());
    if (title == old) {
        return std::nullopt;
    }
    json::array aliases;
    if (const auto* current = page->get("aliases"); current && current->is_array()) {
        aliases = current->get_array();
    }
    const json::value* addAlias = store::member(args, "addAlias");
    // The old title becomes an alias unless addAlias is exactly false, it is already listed, or it
    // normalizes to the new title. Renaming "Roadmap" back to "Plan" with aliases ["Plan"] appends
    // "Roadmap", then drops "Plan" below, leaving ["Roadmap"].
    bool keepOld = !(addAlias && addAlias->is_bool() && !addAlias->get_bool()) &&
                   std::find(aliases.begin(), aliases.end(), json::value(old)) == aliases.end() &&
                   store::normalizeName(old) != store::normalizeName(title);
    if (keepOld) {
        aliases.emplace_back(old);
    }
    json::array kept;
    // Removes any alias that normalizes to the new title, so a page never lists its own title as
    // an alias. Non-string entries are kept untouched.
    for (const auto& alias : aliases) {
        if (!alias.is_string() || store::normalizeName(alias.get_string()) != store::normalizeName(title)) {
            kept.push_back(alias);
        }
    }
    json::object fields{{"aliases", std::move(kept)}};
    if (ownTitle) {
        json::object renamed = *body;
        renamed["title"] = title;
        fields["body"] = std::move(renamed);
    } else {
        fields["title"] = title;
    }
    context.patch(page->id(), fields);
    // Only items and topics get their leading heading rewritten, and only when it still reads as
    // the old title.
    if (page->type() == "item" || page->type() == "topic") {
        auto text = context.body(page->id());
        if (auto rewritten = text ? renamedHeading(*text, old, title) : std::nullopt) {
            context.setBody(page->id(), *rewritten);
        }
    }
    std::vector<RecordPtr> bound;
    // Every folder whose `bind` is this page takes the new title, keeping folders created by
    // createPage in step with their page.
    for (const auto& folder : context.state().ofType("folder")) {
        if (folder->text("bind") == page->id()) {
            bound.push_back(folder);
        }
    }
    for (const auto& folder : bound) {
        context.patch(folder->id(), json::object{{"title", title}});
    }
    context.log("renamed", page->id(), "Renamed " + old + " to " + title);
    return toast("Renamed to " + title, store::routeOf(context.state(), page->id()));
}

RecordPtr mustNote(const Context& context, const json::object& args) {
    // A missing record and a record that is not a note give the same not-found error.
    RecordPtr note = context.get(requireText(args, "id"));
    if (!note || !store::isNote(*note)) {
        throw OpError("not-found", "Note not found");
    }
    return note;
}

std::optional<Extras> setNoteTitle(Context& context, const json::object& args) {
    RecordPtr note = mustNote(context, args);
    // The caller sends the title its draft started from as `base`. A mismatch means the note was
    // renamed elsewhere, so this throws a conflict instead of overwriting. The actual rename is
    // delegated to page.rename with no addAlias, so the default alias handling applies.
    if (store::noteTitle(*note) != textArg(args, "base").value_or("")) {
        throw OpError("conflict", "This title changed in another window. Your draft is still here.",
                      "title");
    }
    return context.runOp("page.rename", json::object{{"id", note->id()},
                                                     {"title", textArg(args, "title").value_or("")}});
}

// The title of a generated note: the base, else the base with the year, then " 2", " 3", ….
std::string freeGeneratedTitle(const store::StoreState& state, const std::string& base,
                               const std::string& year) {
    // With base "Standup" and year "Y": a free "Standup" is returned as is. Otherwise "Standup Y"
    // is tried, then "Standup Y 2", "Standup Y 3" and so on until pageWithTitle finds no page.
    if (!store::pageWithTitle(state, base)) {
        return base;
    }
    std::string withYear = base + " " + year;
    std::string candidate = withYear;
    for (int n = 2; store::pageWithTitle(state, candidate); ++n) {
        candidate = withYear + " " + std::to_string(n);
    }
    return candidate;
}

std::optional<Extras> openDailyNote(Context& context, const json::object& args) {
    std::string date = textArg(args, "date").value_or("");
    auto day = text::readDay(date);
    // The date must both parse with readDay and pass isValidDay. That is also why the weekday
    // lookup below is dereferenced without a check, and why the first four characters are taken as
    // the year.
    if (!day || !text::isValidDay(date)) {
        throw engine::invalid("Bad date", "date");
    }
    // The id is derived from the date, so asking again for the same day finds the existing note
    // and only returns a route to it.
    std::string id = "note:" + date;
    if (context.get(id)) {
        return Extras{std::nullopt, store::routeOf(context.state(), id), {}};
    }
    RecordPtr root = context.state().folderOfRole("inbox");
    if (!root) {
        throw engine::invalid("The vault root is missing");
    }
    int weekday = *text::weekday(date);
    std::string dayNumber = std::to_string(day->day);
    std::string year = date.substr(0, 4);
    // The title is the short weekday, day number and short month, with the year added only on a
    // clash. The body heading uses the long weekday, month and year instead.
    std::string title = freeGeneratedTitle(
        context.state(),
        std::string(text::shortWeekdayName(weekday)) + " " + dayNumber + " " +
            std::string(text::shortMonthName(day->month)),
        year);
    std::string longDate = std::string(text::fullWeekdayName(weekday)) + ", " + dayNumber + " " +
                           std::string(text::fullMonthName(day->month)) + " " + year;
    context.create(json::object{{"id", id},
                                {"type", "item"},
                                {"slug", store::uniqueNoteSlug(context.state(), date)},
                                {"title", title},
                                {"body", json::object{{"folder", root->id()}, {"date", date}}}});
    context.setBody(id, headingText(longDate));
    context.log("created", id, "Created " + title);
    return Extras{std::nullopt, store::routeOf(context.state(), id), {}};
}

// Replaces, adds or removes the entry of body.properties whose id equals `key`. `base` must equal
// the current entry, compared as serialized JSON (null when absent); otherwise this throws a
// conflict. Adding a new entry therefore needs a null or missing base.
std::optional<Extras> setNoteProperty(Context& context, const json::object& args) {
    RecordPtr note = mustNote(context, args);
    std::string key = requireText(args, "key");
    json::object body = *note->object("body");
    json::array list;
    if (const auto* properties = store::arrayMember(body, "properties")) {
        list = *properties;
    }
    auto current = std::find_if(list.begin(), list.end(), [&](const json::value& entry) {
        const auto* object = entry.if_object();
        const auto* id = object ? store::stringMember(*object, "id") : nullptr;
        return id && *id == key;
    });
    const json::value* base = store::member(args, "base");
    json::value currentValue = current == list.end() ? json::value(nullptr) : *current;
    if (json::serialize(currentValue) != json::serialize(base ? *base : json::value(nullptr))) {
        throw OpError("conflict", "This property changed in another window. Your draft is still here.");
    }
    const json::value* property = store::member(args, "property");
    // A missing or null property removes the entry. Any other value must be an object whose id
    // equals `key`.
    bool given = property && !property->is_null();
    const auto* givenId = given && property->is_object()
                              ? store::stringMember(property->get_object(), "id")
                              : nullptr;
    if (given && (!givenId || *givenId != key)) {
        throw engine::invalid("Invalid property");
    }
    if (!given) {
        if (current != list.end()) {
            list.erase(current);
        }
    } else if (current != list.end()) {
        *current = *property;
    } else {
        list.push_back(*property);
    }
    // The whole list is validated after the change and before anything is written. An invalid
    // result throws and leaves the note as it was.
    if (auto problem = store::notePropertiesProblem(json::value(list))) {
        throw engine::invalid(*problem);
    }
    body["properties"] = std::move(list);
    context.patch(note->id(), json::object{{"body", std::move(body)}});
    const auto* name = given ? store::stringMember(property->get_object(), "name") : nullptr;
    context.log("changed", note->id(),
                name ? "Updated property " + std::string(*name) : "Removed note property");
    return std::nullopt;
}

// Opens the note for a timed event, creating it only when none exists. First it checks the event's
// own body, then any body record whose links.about names the event.
std::optional<Extras> openMeetingNote(Context& context, const json::object& args) {
    RecordPtr event = context.get(requireText(args, "eventId"));
    if (!event || !store::hasFacet(*event, "time")) {
        throw OpError("not-found", "Event not found");
    }
    const store::StoreState& state = context.state();
    if (store::hasFacet(*event, "body")) {
        return Extras{std::nullopt, store::routeOf(state, event->id()), {}};
    }
    for (const auto& note : state.withFacet("body")) {
        const auto* links = note->object("links");
        const auto* about = links ? store::stringMember(*links, "about") : nullptr;
        if (about && *about == event->id()) {
            return Extras{std::nullopt, store::routeOf(state, note->id()), {}};
        }
    }
    RecordPtr folder = state.folderOfRole("meetings");
    // Meeting notes go to the "meetings" role folder, falling back to the inbox.
    folder = folder ? folder : state.folderOfRole("inbox");
    if (!folder) {
        throw engine::invalid("No folder for meeting notes");
    }
    const json::object& time = *event->object("time");
    const auto* start = store::stringMember(time, "start");
    // The day is read from the first ten characters of time.start. A missing or unreadable start
    // gives the same not-found error as a missing event.
    auto day = start ? text::readDay(start->subview(0, 10)) : std::nullopt;
    if (!day) {
        throw OpError("not-found", "Event not found");
    }
    // The title is the event title plus " · D. M.", with the event's year added only on a clash
    // through freeGeneratedTitle.
    std::string title = freeGeneratedTitle(
        state,
        std::string(event->text("title")) + " · " + std::to_string(day->day) + ". " +
            std::to_string(day->month) + ".",
        std::to_string(day->year));
    std::string slug = store::uniqueNoteSlug(state, store::slugify(title));
    std::string id = requireText(args, "id");
    const auto* description = store::stringMember(time, "description");
    // An event whose time has a non-blank description gets a separate item note linked by
    // links.about, which the lookup loop above finds next time. Otherwise the event itself
    // receives the body: the new id is appended to its `ids`, the title to its `aliases`, and
    // folder, title and slug are set inside its `body`.
    bool ownNote = description && !store::isBlank(*description);
    if (ownNote) {
        context.create(json::object{{"id", id},
                                    {"type", "item"},
                                    {"slug", slug},
                                    {"title", title},
                                    {"body", json::object{{"folder", folder->id()}}},
                                    {"links", json::object{{"about", event->id()}}}});
        context.setBody(id, headingText(title));
    } else {
        json::array ids, aliases;
        if (const auto* current = event->get("ids"); current && current->is_array()) {
            ids = current->get_array();
        }
        if (const auto* current = event->get("aliases"); current && current->is_array()) {
            aliases = current->get_array();
        }
        ids.emplace_back(id);
        aliases.emplace_back(title);
        context.patch(event->id(),
                      json::object{{"body", json::object{{"folder", folder->id()},
                                                         {"title", title},
                                                         {"slug", slug}}},
                                   {"ids", std::move(ids)},
                                   {"aliases", std::move(aliases)}});
        context.setBody(event->id(), headingText(title));
    }
    context.log("created", ownNote ? id : event->id(), "Created " + title);
    // The route is built from the slug directly rather than through routeOf.
    return toast("Created " + title, "#/notes/" + slug);
}

}  // namespace

void registerPageOps(engine::Registry& registry) {
    auto create = engine::defineOp(
        "page.create", "Create", "offline", {"web", "cli", "agent-intake", "import", "wiki-intake"},
        "{id, type, title, folder?, slug?, body?, date?, props?, boundFolderId?}", createPage);
    // Lists the arguments that carry ids of records this op creates. Both the page id and the
    // bound folder id are fresh ids here.
    create.ids = {"id", "boundFolderId"};
    registry.registerOp(std::move(create));
    registry.registerOp(engine::defineOp("page.rename", "Rename", "online",
                                         {"web", "cli", "agent-intake", "wiki-intake"},
                                         "{id, title, addAlias?}", renamePage));
    registry.registerOp(engine::defineOp("notes.title.set", "Rename note", "offline", {"web"},
                                         "{id, base, title}", setNoteTitle));
    registry.registerOp(engine::defineOp("notes.property.set", "Edit note property", "offline",
                                         {"web"}, "{id, key, base, property?}", setNoteProperty));
    auto meeting = engine::defineOp("note.meeting", "Meeting note", "offline", {"web", "cli"},
                                    "{eventId, id}", openMeetingNote);
    meeting.ids = {"id"};
    registry.registerOp(std::move(meeting));
    registry.registerOp(engine::defineOp("note.daily", "Today's note", "offline",
                                         {"web", "cli", "agent-intake"}, "{date}", openDailyNote));
}

}  // namespace wenlo::ops
