/*
 * Works out when each reminder on a record fires, and what the watcher, the reminder rows and the
 * snooze and add menus show. A reminder's time is its snoozed moment; failing that, it is an
 * explicit at, or the owner's deadline, time start or task day plus an offset. For a committed
 * state, reminderOwners and scheduleOf cache the owners and a time-sorted schedule per state,
 * which dueReminders and announceReminders walk. announceReminders compares each firing with the
 * seen record the caller passed back from the previous call, and returns a fresh one.
 */
#include "todos/reminders.hpp"

#include "engine/op_error.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "text/char_classes.hpp"
#include "text/date_formats.hpp"
#include "text/dates.hpp"
#include "text/utf8.hpp"
#include "todos/todo_values.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <mutex>

namespace wenlo::todos {
namespace {

using store::member;
using store::stringMember;

bool isSet(const json::value* value) {
    return value && !value->is_null();
}

// A stored moment of the entry, with seconds ("YYYY-MM-DDTHH:MM" gains ":00").
std::optional<std::string> momentOf(const json::object& entry, std::string_view key) {
    const json::string* text = stringMember(entry, key);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    // Padding the 16-character form to seconds lets it compare as text with moments that already
    // carry seconds.
    return text->size() == 16 ? std::string(*text) + ":00" : std::string(*text);
}

// The entry's label as stored, or nothing when it has none.
std::optional<std::string> labelOf(const json::object& entry) {
    const json::string* text = stringMember(entry, "label");
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return std::string(*text);
}

std::optional<std::string> plusMinutes(const std::string& base, const json::object& entry) {
    auto minutes = offsetValue(member(entry, "offset"));
    // When offsetValue gives no minutes, the entry has no time at all.
    return minutes ? text::addMinutes(base, *minutes) : std::nullopt;
}

std::string clock(std::string_view time) {
    // Characters 11 to 15 of a moment "YYYY-MM-DDTHH:MM...", which hold the HH:MM.
    return std::string(time.substr(11, 5));
}

std::vector<store::RecordPtr> buildOwners(const store::StoreState& state) {
    std::vector<store::RecordPtr> owners;
    state.recs.forEach([&owners](const std::string&, const store::RecordPtr& record) {
        if (!reminderEntries(*record).empty()) {
            owners.push_back(record);
        }
    });
    // Sorting by id fixes the owner order, and with it the schedule's order among equal times,
    // whatever order recs iterates in.
    std::sort(owners.begin(), owners.end(),
              [](const auto& a, const auto& b) { return a->id() < b->id(); });
    return owners;
}

bool lockScreenSafe(const store::StoreState& state) {
    store::RecordPtr settings = state.record("settings:main");
    const json::object* reminders = settings ? settings->object("reminders") : nullptr;
    const json::value* safe = reminders ? member(*reminders, "lockScreenSafe") : nullptr;
    // Only an explicit false turns it off; a missing or non-boolean setting keeps notification
    // text time-only.
    return !(safe && safe->is_bool() && !safe->get_bool());
}

bool isTagStart(char32_t point) {
    // OR-ing with 0x20 folds an ASCII capital to lower case, so both cases pass the range check.
    return point < 128 ? ((point | 0x20) >= 'a' && (point | 0x20) <= 'z')
                       : text::isLetterOrNumber(point);
}

bool isTagPart(char32_t point) {
    return point == '_' || point == '-' ||
           (point < 128 ? std::isalnum(int(point)) != 0 : text::isLetterOrNumber(point));
}

// The text without its tag words ("#" and a letter, then letters, digits, "_" or "-").
std::string withoutTags(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        char32_t point = text::nextCodePoint(text, pos);
        std::size_t after = pos;
        // A '#' counts as a tag start only when a tag-start character follows it; otherwise it is
        // copied like any other character.
        if (point == '#' && pos < text.size() && isTagStart(text::nextCodePoint(text, after))) {
            pos = after;
            while (pos < text.size()) {
                std::size_t next = pos;
                if (!isTagPart(text::nextCodePoint(text, next))) {
                    break;
                }
                pos = next;
            }
            // Each tag becomes one space; e.g. "Call #mum_2 now" becomes "Call   now" before
            // store::collapseSpace runs on it.
            out.push_back(' ');
            continue;
        }
        out.append(text.substr(start, pos - start));
    }
    return store::collapseSpace(out);
}

// "Today", "Tomorrow" or the weekday date.
std::string rowDay(const std::string& day, const std::string& today) {
    auto ahead = text::daysBetween(today, day);
    if (ahead && *ahead == 0) {
        return "Today";
    }
    if (ahead && *ahead == 1) {
        return "Tomorrow";
    }
    // Any other distance, or an unreadable one, falls to weekdayDate and then to the bare day
    // text.
    return text::weekdayDate(day, today).value_or(day);
}

std::optional<std::string> optionalText(const json::value* value) {
    return value && value->is_string() ? std::optional(std::string(value->get_string())) : std::nullopt;
}

json::value orNull(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

// Every entry of a state with what the watcher reads of it, by effective time (entries without
// one last), made once per state.
struct Scheduled {
    store::RecordPtr owner;
    // Points into owner's own reminders array, so it stays valid for as long as owner does.
    const json::object* entry;
    std::string identity;
    // The snoozed time, else the base time; empty when neither can be read.
    std::optional<std::string> effective;
    std::optional<std::string> fired;
    // Empty when fired does not parse, which mayAnnounce counts as recent.
    std::optional<std::int64_t> firedMillis;
    bool listening; // an active owner, neither handled nor awaiting acceptance
};

std::vector<Scheduled> buildSchedule(const std::vector<store::RecordPtr>& owners) {
    std::vector<Scheduled> schedule;
    for (const store::RecordPtr& owner : owners) {
        bool active = isActiveOwner(*owner);
        for (const json::object* entry : reminderEntries(*owner)) {
            std::optional<std::string> fired = momentOf(*entry, "fired");
            std::optional<std::int64_t> firedMillis = fired ? text::toMillis(*fired) : std::nullopt;
            schedule.push_back({owner, entry, reminderIdentity(*owner, *entry),
                                effectiveTime(*owner, *entry), std::move(fired), firedMillis,
                                active && !isHandled(*entry) && !awaitsAcceptance(*entry)});
        }
    }
    // Entries with a time come first in time order and those without come last, which lets
    // dueReminders stop at the first entry past now. stable_sort keeps the owner-id and list order
    // among equal times.
    std::stable_sort(schedule.begin(), schedule.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.effective && (!b.effective || *a.effective < *b.effective);
    });
    return schedule;
}

const std::vector<Scheduled>& scheduleOf(const store::StatePtr& state) {
    static views::StateCache<std::vector<Scheduled>> cache;
    // The builder ignores its state argument and reads reminderOwners, so the owner list comes
    // from that function's own per-state cache.
    return cache.get(
        state, [&state](const store::StoreState&) { return buildSchedule(reminderOwners(state)); });
}

// Whether a firing is recent enough to be announced: not more than kAnnounceMillis before now
// (a time that does not read as one counts as recent).
bool mayAnnounce(const Scheduled& item, std::optional<std::int64_t> nowMillis) {
    return item.fired &&
           (!item.firedMillis || !nowMillis || *nowMillis - *item.firedMillis <= kAnnounceMillis);
}

// What the next check compares with: each entry's fired value and effective time, for entries that
// are snoozed (the time a snoozed entry fires for is gone once it has fired) or whose firing may
// still be announced (an older firing is never announced again, seen or not), as text.
std::string seenText(const std::vector<Scheduled>& schedule,
                     std::optional<std::int64_t> nowMillis) {
    json::object seen;
    for (const Scheduled& item : schedule) {
        // Snoozed entries are recorded even outside the window, because announceReminders takes
        // the time a new firing was for from the stored at.
        if (mayAnnounce(item, nowMillis) || item.entry->contains("snoozed")) {
            seen[item.identity] =
                json::object{{"fired", orNull(item.fired)}, {"at", orNull(item.effective)}};
        }
    }
    return json::serialize(seen);
}

// The same, kept for the last state asked about while the same firings may be announced.
std::string seenOf(const store::StatePtr& state, const std::vector<Scheduled>& schedule,
                   std::optional<std::int64_t> nowMillis) {
    static std::mutex mutex;
    static std::weak_ptr<const store::StoreState> keptState;
    static std::size_t keptRecent = 0;
    static std::string kept;
    // Within one state only the window depends on now, and as now advances firings only leave it,
    // so a changed count signals different text.
    std::size_t recent =
        std::count_if(schedule.begin(), schedule.end(),
                      [&](const Scheduled& item) { return mayAnnounce(item, nowMillis); });
    // The mutex guards the four statics against concurrent callers.
    std::lock_guard lock(mutex);
    // keptState is weak so the cache never keeps a state alive; a freed state locks to null and
    // never matches.
    if (keptState.lock() != state || keptRecent != recent) {
        kept = seenText(schedule, nowMillis);
        keptState = state;
        keptRecent = recent;
    }
    return kept;
}

std::int64_t millisBetween(std::string_view from, std::string_view to) {
    auto a = text::toMillis(from);
    auto b = text::toMillis(to);
    // An unreadable moment gives 0, so isLate reports such a firing as on time.
    return a && b ? *b - *a : 0;
}

} // namespace

const std::vector<store::RecordPtr>& reminderOwners(const store::StatePtr& state) {
    static views::StateCache<std::vector<store::RecordPtr>> cache;
    // One list per state, built once and cached, in id order.
    return cache.get(state, buildOwners);
}

std::vector<const json::object*> reminderEntries(const store::Record& owner) {
    std::vector<const json::object*> entries;
    const json::value* list = owner.get("reminders");
    if (list && list->is_array()) {
        for (const auto& entry : list->get_array()) {
            // Array elements that are not objects are skipped.
            if (const json::object* object = entry.if_object()) {
                entries.push_back(object);
            }
        }
    }
    return entries;
}

const json::object* reminderEntry(const store::Record& owner, std::string_view key) {
    for (const json::object* entry : reminderEntries(owner)) {
        const json::string* entryKey = stringMember(*entry, "key");
        if (entryKey && *entryKey == key) {
            // The first entry with a matching key wins; later entries with the same key are not
            // returned.
            return entry;
        }
    }
    return nullptr;
}

bool isActiveOwner(const store::Record& owner) {
    const json::object* task = owner.object("task");
    // task.done counts when it holds any non-null value, and a status of "done" counts as well.
    bool done =
        task && (isSet(member(*task, "done")) ||
                 (stringMember(*task, "status") && *stringMember(*task, "status") == "done"));
    return !done && !isSet(owner.get("archived"));
}

bool isHandled(const json::object& entry) {
    const json::value* handled = member(entry, "handled");
    // Any set value other than a literal false marks the entry handled.
    return isSet(handled) && !(handled->is_bool() && !handled->get_bool());
}

bool awaitsAcceptance(const json::object& entry) {
    const json::value* accept = member(entry, "accept");
    // Only a literal false means waiting; a missing or true accept does not.
    return accept && accept->is_bool() && !accept->get_bool();
}

std::optional<std::string> baseTime(const store::Record& owner, const json::object& entry) {
    // An explicit at wins outright: if it does not parse as a moment, the reminder has no time and
    // does not fall back to the owner.
    if (isSet(member(entry, "at"))) {
        auto at = momentOf(entry, "at");
        return at && text::toMillis(*at) ? at : std::nullopt;
    }
    const json::object* task = owner.object("task");
    const json::string* from = stringMember(entry, "from");
    // A deadline-based entry uses the deadline day at 09:00 plus the offset; without a deadline it
    // has no time.
    if (from && *from == "deadline") {
        const json::string* deadline = task ? stringMember(*task, "deadline") : nullptr;
        return deadline ? plusMinutes(std::string(*deadline) + "T09:00:00", entry) : std::nullopt;
    }
    if (const json::object* time = owner.object("time")) {
        const json::string* start = stringMember(*time, "start");
        const json::value* allDay = member(*time, "allDay");
        if (!start || start->size() < 10) {
            return std::nullopt;
        }
        // An all-day or date-only start uses its date at 09:00; a timed start keeps its first 16
        // characters, "YYYY-MM-DDTHH:MM".
        bool wholeDay = allDay && allDay->is_bool() && allDay->get_bool();
        std::string base = !wholeDay && start->size() >= 16
                               ? std::string(start->subview(0, 16))
                               : std::string(start->subview(0, 10)) + "T09:00";
        return plusMinutes(base, entry);
    }
    // As a last resort, the task day at 09:00 plus the offset.
    const json::string* day = task ? stringMember(*task, "day") : nullptr;
    return day ? plusMinutes(std::string(*day) + "T09:00", entry) : std::nullopt;
}

std::optional<std::string> effectiveTime(const store::Record& owner, const json::object& entry) {
    // While set, a snooze replaces the base time entirely.
    if (auto snoozed = momentOf(entry, "snoozed")) {
        return snoozed;
    }
    return baseTime(owner, entry);
}

bool isDue(const store::Record& owner, const json::object& entry, std::string_view now) {
    if (!isActiveOwner(owner) || isHandled(entry) || awaitsAcceptance(entry)) {
        return false;
    }
    auto at = effectiveTime(owner, entry);
    // The comparison is textual, so now must be written in the same moment form.
    if (!at || *at > now) {
        return false;
    }
    auto fired = momentOf(entry, "fired");
    // A firing earlier than the effective time, such as one from before a snooze, does not count,
    // so the entry is due again.
    return !fired || *fired < *at;
}

bool isLate(std::string_view time, std::string_view fired) {
    return millisBetween(time, fired) > kLateMillis;
}

bool isHeldAsFired(const store::Record& owner, const json::object& entry, std::string_view now) {
    if (!isActiveOwner(owner) || isHandled(entry) || awaitsAcceptance(entry)) {
        return false;
    }
    auto fired = momentOf(entry, "fired");
    auto snoozed = momentOf(entry, "snoozed");
    // Held means fired on or before today's date and not snoozed to a later moment; the firing's
    // time of day is not compared.
    return fired && fired->substr(0, 10) <= now.substr(0, 10) && !(snoozed && *snoozed > now);
}

std::string reminderIdentity(const store::Record& owner, const json::object& entry) {
    const json::string* key = stringMember(entry, "key");
    // An entry without a key yields the owner id with a trailing '#'.
    return owner.id() + "#" + (key ? std::string(*key) : std::string());
}

std::string reminderTitle(const store::Record& owner, const json::object& entry) {
    if (auto label = labelOf(entry)) {
        return *label;
    }
    std::string title = store::displayTitleOf(owner);
    return title.empty() ? "Reminder" : title;
}

std::string reminderRoute(const store::StoreState& state, const store::Record& owner) {
    if (owner.type() == "item" && owner.object("task")) {
        return "#/todos/" + store::idTail(owner.id());
    }
    return store::routeOf(state, owner.id());
}

json::array dueReminders(const store::StatePtr& state, std::string_view now) {
    json::array due;
    for (const Scheduled& item : scheduleOf(state)) {
        // Timeless entries sort last, so the first entry with no time or a time past now ends the
        // scan.
        if (!item.effective || *item.effective > now) {
            break;
        }
        // The same test as isDue, read from the cached fields.
        if (item.listening && !(item.fired && *item.fired >= *item.effective)) {
            due.push_back(json::object{
                {"id", item.owner->id()}, {"key", item.entry->at("key")}, {"at", *item.effective}});
        }
    }
    return due;
}

json::array heldReminders(const store::StatePtr& state, std::string_view now) {
    json::array held;
    for (const store::RecordPtr& owner : reminderOwners(state)) {
        for (const json::object* entry : reminderEntries(*owner)) {
            if (isHeldAsFired(*owner, *entry, now)) {
                held.push_back(json::object{{"id", owner->id()},
                                            {"key", entry->at("key")},
                                            {"fired", *momentOf(*entry, "fired")}});
            }
        }
    }
    return held;
}

std::string announceReminders(const store::StatePtr& state, std::string_view now,
                              const json::value& seen) {
    if (!seen.is_null() && !seen.is_object()) {
        throw engine::invalid("seen must be an object or null", "seen");
    }
    json::array announce;
    bool safe = lockScreenSafe(*state);
    const std::vector<Scheduled>& schedule = scheduleOf(state);
    std::optional<std::int64_t> nowMillis = text::toMillis(now);
    const std::vector<Scheduled> none;
    // A null seen iterates an empty list: the call announces nothing and only returns the current
    // seen record. This also keeps seen.get_object() from ever being reached on null.
    for (const Scheduled& item : seen.is_null() ? none : schedule) {
        if (!item.listening || !mayAnnounce(item, nowMillis)) {
            continue;
        }
        const json::value* known = seen.get_object().if_contains(item.identity);
        const json::object* before = known ? known->if_object() : nullptr;
        // A seen value may be the {fired, at} object that seenText writes, or a bare fired string.
        std::optional<std::string> firedBefore = before  ? optionalText(member(*before, "fired"))
                                                 : known ? optionalText(known)
                                                         : std::nullopt;
        // An unchanged firing was already announced.
        if (item.fired == firedBefore) {
            continue;
        }
        // A firing clears `snoozed`: the time it fired for is the one seen before it.
        std::optional<std::string> atBefore =
            before ? optionalText(member(*before, "at")) : std::nullopt;
        // Falls back to the current effective time, then to the fired moment itself.
        std::string time = atBefore ? *atBefore : item.effective ? *item.effective : *item.fired;
        bool late = isLate(time, *item.fired);
        std::string title = reminderTitle(*item.owner, *item.entry);
        // When lock-screen safe, the notification shows only the time; otherwise it shows the
        // title with its tags removed.
        std::string shown = safe ? "Reminder · " + clock(time) : withoutTags(title);
        announce.push_back(json::object{
            {"identity", item.identity},
            {"id", item.owner->id()},
            {"key", item.entry->at("key")},
            {"fired", *item.fired},
            {"late", late},
            {"title", title},
            {"meta", "Reminder · " + clock(time) + (late ? " (late)" : "")},
            {"route", reminderRoute(*state, *item.owner)},
            {"notification",
             json::object{{"title", shown.empty() ? "Reminder" : shown}, {"tag", item.identity}}}});
    }
    // seenOf already returns serialized JSON, so the reply is assembled as text around it.
    return R"({"seen":)" + seenOf(state, schedule, nowMillis) + R"(,"announce":)" +
           json::serialize(announce) + "}";
}

json::array reminderRows(const store::Record& owner, std::string_view now) {
    std::vector<std::pair<std::string, json::object>> rows;
    std::string today(now.substr(0, 10));
    for (const json::object* entry : reminderEntries(owner)) {
        if (isHandled(*entry)) {
            continue;
        }
        auto at = effectiveTime(owner, *entry);
        bool held = isHeldAsFired(owner, *entry, now);
        std::string line;
        // A held entry shows when it fired; otherwise the row shows its day and time, or an empty
        // line when it has no time.
        if (held) {
            line = "Fired " + clock(*momentOf(*entry, "fired"));
        } else if (at) {
            line = rowDay(at->substr(0, 10), today) + " " + clock(*at);
        }
        json::object row{{"key", entry->at("key")},
                         {"label", labelOf(*entry).value_or("Reminder")},
                         {"line", line},
                         {"held", held},
                         {"awaiting", awaitsAcceptance(*entry)},
                         {"at", orNull(at)}};
        // '~' sorts after every digit, so rows without a time go last; stable_sort keeps list
        // order among ties.
        rows.emplace_back(at.value_or("~"), std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    json::array out;
    for (auto& [at, row] : rows) {
        out.push_back(std::move(row));
    }
    return out;
}

std::string momentText(std::string_view time, std::string_view today) {
    return text::weekdayDate(time.substr(0, 10), today).value_or(std::string(time.substr(0, 10))) +
           " " + clock(time);
}

std::optional<std::string> snoozeUntil(std::string_view preset, std::string_view now) {
    std::string today(now.substr(0, 10));
    if (preset == "tomorrow") {
        // Presets return full "YYYY-MM-DDTHH:MM:SS" moments, and an unknown preset gives nothing.
        return *text::addDays(today, 1) + "T09:00:00";
    }
    if (preset == "next-week") {
        return *text::addDays(*text::weekStart(today), 7) + "T09:00:00";
    }
    if (preset == "1h") {
        return text::addMinutes(now, 60);
    }
    if (preset == "3h") {
        return text::addMinutes(now, 180);
    }
    if (preset == "evening") {
        std::string evening = today + "T18:00:00";
        // Before 18:00 today this gives this evening, otherwise tomorrow's; e.g. now at 19:00
        // gives tomorrow at 18:00.
        return std::string(now) < evening ? evening : *text::addDays(today, 1) + "T18:00:00";
    }
    return std::nullopt;
}

json::array snoozePresets(std::string_view now) {
    json::array presets;
    // Four presets are listed; "3h", which snoozeUntil accepts, is not among them.
    for (auto [key, label] :
         {std::pair{"tomorrow", "Tomorrow 09:00"}, std::pair{"next-week", "Next week"},
          std::pair{"1h", "In 1 hour"}, std::pair{"evening", "This evening"}}) {
        presets.push_back(
            json::object{{"key", key}, {"label", label}, {"until", orNull(snoozeUntil(key, now))}});
    }
    return presets;
}

std::optional<std::string> snoozePick(std::string_view day, std::string_view now) {
    if (!text::isValidDay(day)) {
        return std::nullopt;
    }
    std::string today(now.substr(0, 10));
    // A past day is raised to today, and if that day's 09:00 has already passed the pick moves on;
    // e.g. now at 14:00 with today picked gives tomorrow at 09:00.
    std::string at = std::string(day < today ? today : day) + "T09:00:00";
    return at <= now ? *text::addDays(today, 1) + "T09:00:00" : at;
}

json::array addPresets(std::string_view now) {
    std::string today(now.substr(0, 10));
    std::string tomorrow = *text::addDays(today, 1);
    int weekday = *text::weekday(today);
    // A weekday of 1 gives 7 days ahead; any other w gives (8 - w) % 7, e.g. 3 gives 5 and 7 gives
    // 1.
    std::string monday = *text::addDays(today, weekday == 1 ? 7 : (8 - weekday) % 7);
    json::array presets;
    auto add = [&](const char* key, const char* label, const std::string& day, const char* time) {
        presets.push_back(json::object{{"key", key},
                                       {"label", label},
                                       {"at", day + "T" + time},
                                       {"date", *text::weekdayDate(day, today)}});
    };
    // The time part compares as text: "17:29:59" is below "17:30" and "17:30:00" is not, so the
    // today preset disappears at 17:30.
    if (now.substr(11) < "17:30") {
        add("today", "Today 18:00", today, "18:00:00");
    }
    add("tomorrow", "Tomorrow 09:00", tomorrow, "09:00:00");
    add("next-monday", "Next Monday 09:00", monday, "09:00:00");
    return presets;
}

} // namespace wenlo::todos
