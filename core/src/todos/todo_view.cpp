#include "todos/todo_view.hpp"

#include "text/dates.hpp"
#include "text/utf8.hpp"
#include "todos/rank_keys.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <mutex>
#include <optional>

namespace wenlo::todos {
namespace {

using store::member;
using store::stringMember;

// hashedProjectColor indexes this palette, and proposedProjectColor counts uses of it; the order
// decides ties there, because min_element returns the first smallest count.
constexpr std::array<const char*, 6> kColours = {"blue",  "plum", "crimson",
                                                 "brown", "teal", "orange"};

bool isSet(const json::value* value) {
    return value && !value->is_null();
}

// Only the first entry of `reminders` feeds the view; a first element that is not an object also
// gives nullptr.
const json::object* firstReminder(const store::Record& item) {
    const json::value* reminders = item.get("reminders");
    if (!reminders || !reminders->is_array() || reminders->get_array().empty()) {
        return nullptr;
    }
    return reminders->get_array()[0].if_object();
}

// A todo as the hand-ordered list holds it: its record, hand-order key and view as JSON text,
// made when first asked for (a new todo's key is wanted before its view).
struct ListedTodo {
    ListedTodo(store::RecordPtr item, std::string key)
        : record(std::move(item)), rank(std::move(key)) {}
    store::RecordPtr record;
    std::string rank;

    const std::string& text() const {
        // call_once lets concurrent readers of a shared cached entry build the text exactly once;
        // the view is built without notes.
        std::call_once(textOnce_, [this] { text_ = json::serialize(todoView(*record)); });
        return text_;
    }

private:
    mutable std::once_flag textOnce_;
    mutable std::string text_;
};
using ListedPtr = std::shared_ptr<const ListedTodo>;

ListedPtr listed(const store::RecordPtr& item) {
    return std::make_shared<const ListedTodo>(item, rankOf(*item));
}

bool handOrder(const ListedPtr& a, const ListedPtr& b) {
    // Ties on rank fall back to record id, giving a strict total order that both the full sort and
    // the merge in relist depend on.
    return a->rank != b->rank ? a->rank < b->rank : a->record->id() < b->record->id();
}

std::vector<ListedPtr> listAll(const store::StoreState& state) {
    std::vector<ListedPtr> todos;
    for (const store::RecordPtr& item : state.withFacet("task")) {
        if (isTodo(*item)) {
            todos.push_back(listed(item));
        }
    }
    std::sort(todos.begin(), todos.end(), handOrder);
    return todos;
}

// The last state's list with the changed records read again: the others keep their entries.
std::optional<std::vector<ListedPtr>> relist(const std::vector<ListedPtr>& last,
                                             const std::vector<std::string>& changed,
                                             const store::StoreState& state) {
    std::vector<ListedPtr> kept;
    kept.reserve(last.size());
    for (const ListedPtr& todo : last) {
        if (!std::binary_search(changed.begin(), changed.end(), todo->record->id())) {
            kept.push_back(todo);
        }
    }
    std::vector<ListedPtr> reread;
    for (const std::string& id : changed) {
        const store::RecordPtr* record = state.recs.find(id);
        if (record && isTodo(**record)) {
            reread.push_back(listed(*record));
        }
    }
    std::sort(reread.begin(), reread.end(), handOrder);
    std::vector<ListedPtr> todos;
    todos.reserve(kept.size() + reread.size());
    // kept is a subsequence of the already sorted last list, so it is still in hand order, and
    // merging it with the sorted rereads gives the full ordered list without sorting everything.
    std::merge(kept.begin(), kept.end(), reread.begin(), reread.end(), std::back_inserter(todos),
               handOrder);
    return todos;
}

// Every todo in hand order, made once per state from the last state's list and what changed.
const std::vector<ListedPtr>& listedTodos(const store::StatePtr& state) {
    // The static cache is given both builders: listAll for a fresh list and relist for a previous
    // list plus changed ids. The returned reference is owned by the cache.
    static views::ChangeCache<std::vector<ListedPtr>> cache;
    return cache.get(state, listAll, relist);
}

} // namespace

bool isTodo(const store::Record& record) {
    return record.type() == "item" && record.object("task") != nullptr;
}

json::object todoView(const store::Record& item, const std::optional<std::string>& notes) {
    json::object view;
    // Copies every top-level member except the structured fields, which are exposed below in
    // flattened form.
    for (const auto& [key, value] : item.value()) {
        if (key != "task" && key != "time" && key != "links" && key != "reminders" &&
            key != "body" && key != "type" && key != "title") {
            view[key] = value;
        }
    }
    // An empty static object is used for a missing `task` or `links`, so the member lookups below
    // need no null checks.
    static const json::object none;
    const json::object& task = item.object("task") ? *item.object("task") : none;
    const json::object* time = item.object("time");
    const json::object& links = item.object("links") ? *item.object("links") : none;
    const std::string& id = item.id();
    view["type"] = "todo";
    // The slug is the id after its first colon, e.g. "item:abc" gives "abc"; an id without a colon
    // gives the whole id, because npos + 1 wraps to 0.
    view["slug"] = id.substr(id.find(':') + 1);
    view["title"] = nullptr;
    view["text"] = std::string(item.text("title"));
    for (const char* key : {"done", "status", "rank", "deadline", "repeat"}) {
        if (const json::value* value = member(task, key)) {
            view[key] = *value;
        }
    }
    if (const json::value* project = member(links, "project")) {
        view["project"] = *project;
    }
    const json::string* start = time ? stringMember(*time, "start") : nullptr;
    if (start) {
        // The day is the first 10 characters of time.start; task.day is used only when there is no
        // start string.
        view["day"] = start->subview(0, std::min<std::size_t>(10, start->size()));
    } else if (const json::value* day = member(task, "day")) {
        view["day"] = *day;
    }
    const json::value* allDay = time ? member(*time, "allDay") : nullptr;
    bool wholeDay = allDay && allDay->is_bool() && allDay->get_bool();
    // A time of day is shown only for a start that is not all-day and long enough to hold HH:MM at
    // index 11.
    if (start && !wholeDay && start->size() >= 16) {
        view["time"] = start->subview(11, 5);
    }
    if (const json::value* duration = member(task, "duration"); isSet(duration)) {
        const json::string* end = time ? stringMember(*time, "end") : nullptr;
        auto from = start ? text::toMillis(*start) : std::nullopt;
        auto to = end ? text::toMillis(*end) : std::nullopt;
        // The key appears only when task.duration is non-null. When both start and end parse, the
        // duration is recomputed as floored whole minutes between them (5,400,000 ms gives 90);
        // otherwise the stored value passes through.
        view["duration"] =
            from && to ? store::numberValue(std::floor(double(*to - *from) / 60000)) : *duration;
    }
    if (const json::object* entry = firstReminder(item)) {
        // A non-null `at` wins over `offset`. `from` is copied only when it is "deadline", so any
        // other source is dropped.
        if (const json::value* at = member(*entry, "at"); isSet(at)) {
            view["reminder"] = json::object{{"at", *at}};
        } else if (const json::value* offset = member(*entry, "offset")) {
            json::object reminder{{"offset", *offset}};
            if (const json::string* from = stringMember(*entry, "from");
                from && *from == "deadline") {
                reminder["from"] = "deadline";
            }
            view["reminder"] = std::move(reminder);
        }
        // These reminder flags go to the view's top level, not inside `reminder`.
        for (const char* key : {"fired", "snoozed", "accept"}) {
            if (const json::value* value = member(*entry, key)) {
                view[key] = *value;
            }
        }
    }
    // context prefers a non-null place link, else a non-null project link.
    if (const json::value* place = member(links, "place"); isSet(place)) {
        view["context"] = *place;
    } else if (const json::value* project = member(links, "project"); isSet(project)) {
        view["context"] = *project;
    }
    const json::value* people = member(links, "people");
    // people is always an array in the view, empty when the link is missing or not an array.
    view["people"] = people && people->is_array() ? *people : json::value(json::array());
    if (const json::value* about = member(links, "about")) {
        view["about"] = *about;
    }
    if (notes) {
        view["notes"] = *notes;
    }
    return view;
}

std::string todoViewsText(const store::StatePtr& state) {
    const std::vector<ListedPtr>& todos = listedTodos(state);
    // Presizes for the two brackets plus each entry's text and one comma per entry.
    std::size_t size = 2;
    for (const ListedPtr& todo : todos) {
        size += todo->text().size() + 1;
    }
    std::string text;
    text.reserve(size);
    text += "[";
    for (const ListedPtr& todo : todos) {
        // A comma goes before every element except the first; a size above 1 means an element
        // already follows the opening bracket.
        text += text.size() > 1 ? "," : "";
        text += todo->text();
    }
    text += "]";
    return text;
}

std::optional<std::string> viewText(const json::object& view, std::string_view key) {
    const json::string* text = stringMember(view, key);
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

std::string effectiveStatus(const json::object& view) {
    // Any non-null `done` value counts, including false.
    if (isSet(member(view, "done"))) {
        return "done";
    }
    std::optional<std::string> status = viewText(view, "status");
    return status && (*status == "doing" || *status == "waiting") ? *status : "todo";
}

bool isStatus(std::string_view status) {
    return status == "todo" || status == "doing" || status == "waiting" || status == "done";
}

std::string statusLabel(std::string_view status) {
    if (status == "doing") {
        return "Doing";
    }
    if (status == "waiting") {
        return "Waiting";
    }
    return status == "done" ? "Done" : "To do";
}

bool isProjectId(std::string_view id) {
    return id.starts_with("project:");
}
bool isPlaceId(std::string_view id) {
    return id.starts_with("place:");
}

std::optional<std::string> projectOf(const json::object& view) {
    // An explicit project wins; context counts only when it is a project id.
    if (auto project = viewText(view, "project")) {
        return project;
    }
    auto context = viewText(view, "context");
    return context && isProjectId(*context) ? context : std::nullopt;
}

std::optional<std::string> placeOf(const json::object& view) {
    auto context = viewText(view, "context");
    return context && isPlaceId(*context) ? context : std::nullopt;
}

std::string rankOf(const store::Record& item) {
    const json::object* task = item.object("task");
    const json::string* rank = task ? stringMember(*task, "rank") : nullptr;
    return rank && isValidRank(*rank) ? std::string(*rank) : defaultRank(item.id());
}

std::string topRank(const store::StoreState& state) {
    std::optional<std::string> smallest;
    for (const store::RecordPtr& item : state.withFacet("task")) {
        if (isTodo(*item)) {
            std::string rank = rankOf(*item);
            if (!smallest || rank < *smallest) {
                smallest = std::move(rank);
            }
        }
    }
    return rankBetween(std::nullopt, smallest);
}

std::string topRank(const store::StatePtr& state) {
    const std::vector<ListedPtr>& todos = listedTodos(state);
    // The sorted list's first entry holds the smallest rank, so this agrees with the scanning
    // overload without a scan.
    return rankBetween(std::nullopt,
                       todos.empty() ? std::nullopt : std::optional(todos.front()->rank));
}

std::optional<std::string> viewReminderTime(const json::object& view) {
    const json::object* reminder = store::objectMember(view, "reminder");
    if (!reminder) {
        return std::nullopt;
    }
    if (const json::string* at = stringMember(*reminder, "at")) {
        // `at` wins over `offset`; a 16-character `at` gets ":00" appended.
        return at->size() == 16 ? std::string(*at) + ":00" : std::string(*at);
    }
    const json::value* offset = member(*reminder, "offset");
    auto minutes = offset ? store::numberOf(*offset) : std::nullopt;
    const json::string* from = stringMember(*reminder, "from");
    bool fromDeadline = from && *from == "deadline";
    auto day = viewText(view, fromDeadline ? "deadline" : "day");
    // A missing base day, a missing offset or a non-finite offset gives nothing.
    if (!day || !minutes || !std::isfinite(*minutes)) {
        return std::nullopt;
    }
    // E.g. day "YYYY-MM-DD", time "14:00" and offset -30 give addMinutes("YYYY-MM-DDT14:00", -30);
    // a deadline offset ignores the view's time.
    std::string base =
        *day + "T" + (fromDeadline ? "09:00" : viewText(view, "time").value_or("09:00"));
    return text::addMinutes(base, std::int64_t(std::llround(*minutes)));
}

std::string hashedProjectColor(std::string_view id) {
    std::uint32_t hash = 2166136261u;
    std::size_t pos = 0;
    // Each UTF-16 code unit is mixed separately: a code point above U+FFFF is split into its
    // surrogate pair, e.g. U+1F600 mixes 0xD83D, then 0xDE00.
    auto mix = [&hash](std::uint32_t unit) {
        hash ^= unit;
        hash *= 16777619u;
    };
    while (pos < id.size()) {
        char32_t point = text::nextCodePoint(id, pos);
        if (point >= 0x10000) {
            point -= 0x10000;
            mix(0xD800 + (point >> 10));
            mix(0xDC00 + (point & 0x3FF));
        } else {
            mix(point);
        }
    }
    // The hash modulo 6 picks the palette entry.
    return kColours[hash % kColours.size()];
}

std::string projectColor(const store::Record& project) {
    std::string_view stored = project.text("color");
    // An empty stored colour counts as absent.
    return stored.empty() ? hashedProjectColor(project.id()) : std::string(stored);
}

std::string proposedProjectColor(const store::StoreState& state) {
    std::array<int, kColours.size()> uses{};
    for (const store::RecordPtr& project : state.ofType("project")) {
        if (project->text("status") == "Done" || isSet(project->get("archived"))) {
            continue;
        }
        std::string colour = projectColor(*project);
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            // A stored colour outside the palette adds to no count.
            uses[i] += colour == kColours[i];
        }
    }
    // With no counted projects, all counts are zero and the first palette entry is proposed.
    return kColours[std::size_t(std::min_element(uses.begin(), uses.end()) - uses.begin())];
}

} // namespace wenlo::todos
