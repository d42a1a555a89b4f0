// Reminders on any record: the operations, when an entry is due, what the watcher announces, and
// the snooze and add presets.
#include "store/clock.hpp"
#include "todo_fixtures.hpp"

namespace wenlo::store {
namespace {

using testing::activityOf;
using testing::appliedAt;
using testing::callCore;
using testing::refusal;
using testing::submitAt;
using testing::toastOf;
using testing::todo;

// Adds the reminder key into the given fields, so each table row can list only the timing fields.
json::object entry(const std::string& key, json::object fields) {
    fields["key"] = key;
    return fields;
}

// Places the entries under "reminders" next to any other record fields the caller passes.
json::object withReminders(json::array entries, json::object fields = {}) {
    fields["reminders"] = std::move(entries);
    return fields;
}

// Asks the core which reminders are due at the given local wall-clock time, with no seconds or
// time zone needed.
json::array dueAt(api::Session& session, const std::string& now) {
    return callCore(session, "reminders.due", json::object{{"now", now}}).as_array();
}

// Joins the due keys with spaces in the order the core returns them, so one string comparison
// checks both the set and the order.
std::string dueKeys(api::Session& session, const std::string& now) {
    std::string keys;
    for (const auto& due : dueAt(session, now)) {
        keys += (keys.empty() ? "" : " ") + std::string(due.at("key").as_string());
    }
    return keys;
}

// Covers the whole life of a reminder on a person. The steps run in order on one session, and each
// step depends on the state the step before it left.
TEST(ReminderOps, AddSnoozeHandleAndRemove) {
    api::Session session = testing::todoStore();
    json::object added = appliedAt(
        session, "reminder.add",
        {{"id", "person:alex"},
         {"key", "k1"},
         {"entry", json::object{{"at", "2026-03-05T09:00"}, {"label", "  Call back  "}}}});
    // The label is trimmed, and an absolute time shows up in the toast as a weekday, day, month
    // and clock time.
    EXPECT_EQ(toastOf(added), "Added a reminder · Thu 5. 3. 09:00 · Call back");
    EXPECT_EQ(activityOf(added), "Added a reminder");
    json::object agent =
        appliedAt(session, "reminder.add",
                  {{"id", "person:alex"},
                   {"key", "k2"},
                   {"entry", json::object{{"offset", -30}, {"label", std::string(90, 'x')}}}},
                  testing::kTodoNow, "agent/claude");
    // An offset entry has no clock time to show, so the toast has only the label. The 90-character
    // label is cut to 80.
    EXPECT_EQ(toastOf(agent), "Added a reminder · " + std::string(80, 'x'));
    // The stored `at` gains seconds. An entry added by the agent actor is stored with `accept:
    // false` and a `by` record naming who added it.
    EXPECT_EQ(
        testing::record(session, "person:alex").at("reminders"),
        (json::array{
            json::object{{"key", "k1"}, {"at", "2026-03-05T09:00:00"}, {"label", "Call back"}},
            json::object{{"key", "k2"},
                         {"offset", -30},
                         {"label", std::string(80, 'x')},
                         {"accept", false},
                         {"by", json::object{{"who", "agent/claude"}}}}}));

    // An empty toast or activity marks a repeated operation that changes nothing, such as handling
    // or accepting a second time.
    struct Step {
        const char* op;
        json::object args;
        const char* toast;
        const char* activity;
    } steps[] = {
        {"reminder.snooze",
         {{"key", "k1"}, {"until", "2026-03-05T18:00"}},
         "Snoozed until Thu 5. 3. 18:00",
         "Snoozed until Thu 5. 3. 18:00"},
        {"reminder.handle", {{"key", "k1"}}, "Done · Call back", "Handled a reminder"},
        {"reminder.handle", {{"key", "k1"}}, "", ""},
        {"reminder.accept", {}, "", "Accepted the reminder"},
        {"reminder.accept", {}, "", ""},
        {"reminder.remove", {{"key", "k2"}}, "Removed the reminder", "Removed a reminder"},
        {"reminder.remove", {{"key", "k1"}}, "Removed the reminder", "Removed a reminder"},
    };
    // Each step targets the same person, so the id is added here rather than repeated in every
    // row.
    for (const auto& step : steps) {
        json::object args = step.args;
        args["id"] = "person:alex";
        json::object result = appliedAt(session, step.op, args);
        EXPECT_EQ(toastOf(result), step.toast) << step.op;
        EXPECT_EQ(activityOf(result), step.activity) << step.op;
    }
    // Removing the last entry drops the `reminders` field rather than leaving an empty array.
    EXPECT_FALSE(testing::record(session, "person:alex").as_object().contains("reminders"));
}

// A label as long as a moment without seconds (16 characters) is still read as typed.
TEST(ReminderOps, LabelOfSixteenCharactersStaysAsTyped) {
    api::Session session = testing::todoStore();
    json::object added = appliedAt(
        session, "reminder.add",
        {{"id", "person:alex"},
         {"key", "k1"},
         {"entry", json::object{{"at", "2026-03-16T09:00"}, {"label", "Bring the papers"}}}});
    EXPECT_EQ(toastOf(added), "Added a reminder · Mon 16. 3. 09:00 · Bring the papers");
    // The section is serialised and searched, so the check only needs the label to appear as a
    // quoted string.
    std::string section =
        json::serialize(callCore(session, "reminders.section",
                                 json::object{{"id", "person:alex"}, {"now", testing::kTodoNow}}));
    EXPECT_NE(section.find("\"Bring the papers\""), std::string::npos) << section;
}

// Refusal strings read as "code message @field". Each row must be rejected before it changes
// anything.
TEST(ReminderOps, Refusals) {
    api::Session session = testing::todoStore(json::array{testing::makePerson(
        "person:ana", "Ana", withReminders({entry("k1", {{"at", "2026-03-05T09:00:00"}})}))});
    // The snapshot taken here is compared at the end to prove that no refused operation left a
    // partial write.
    std::string before = testing::snapshotText(session);
    struct Case {
        const char* op;
        json::object args;
        const char* expected;
    } cases[] = {
        {"reminder.add",
         {{"id", "settings:main"}, {"key", "k"}, {"entry", json::object{{"offset", 5}}}},
         "invalid Reminders don't go on this @id"},
        {"reminder.add",
         {{"id", "folder:notes-inbox"}, {"key", "k"}, {"entry", json::object{{"offset", 5}}}},
         "invalid Reminders don't go on this @id"},
        {"reminder.add",
         {{"id", "person:nobody"}, {"key", "k"}, {"entry", json::object{{"offset", 5}}}},
         "not-found Record not found"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", ""}, {"entry", json::object{{"offset", 5}}}},
         "invalid A reminder needs a key @key"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", "k2"}, {"entry", "tomorrow"}},
         "invalid Pick when @entry"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", "k2"}, {"entry", json::object{}}},
         "invalid Pick when @entry"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", "k2"}, {"entry", json::object{{"offset", "60"}}}},
         "invalid Pick when @entry"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", "k2"}, {"entry", json::object{{"at", "2026-02-30T09:00"}}}},
         "invalid Pick when @entry"},
        {"reminder.add",
         {{"id", "person:ana"},
          {"key", "k2"},
          {"entry", json::object{{"at", "2026-03-05T09:00"}, {"offset", 5}}}},
         "invalid Pick when @entry"},
        {"reminder.add",
         {{"id", "person:ana"}, {"key", "k1"}, {"entry", json::object{{"offset", 5}}}},
         "invalid That reminder exists already @key"},
        {"reminder.snooze",
         {{"id", "person:ana"}, {"key", "k1"}, {"until", "2026-03-05"}},
         "invalid Pick when @until"},
        {"reminder.snooze",
         {{"id", "person:ana"}, {"key", "k9"}, {"until", "2026-03-05T09:00"}},
         "not-found Reminder not found @key"},
        {"reminder.remove",
         {{"id", "person:ana"}, {"key", 1}},
         "not-found Reminder not found @key"},
        {"reminder.handle",
         {{"id", "person:ana"}, {"key", "k1"}, {"at", "soon"}},
         "invalid Bad time @at"},
    };
    // The op and arguments are streamed so a failing row can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(submitAt(session, c.op, c.args)), c.expected)
            << c.op << " " << json::serialize(c.args);
    }
    EXPECT_EQ(testing::snapshotText(session), before);
}

TEST(ReminderOps, FiringMarksWithoutStampingAndCannotBeUndone) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:t", "Call", {{"day", "2026-03-04"}},
             withReminders({entry("r1", {{"offset", 0}, {"handled", "2026-03-04T09:01:00"}}),
                            entry("r2", {{"offset", 60}, {"snoozed", "2026-03-04T09:30:00"}})})),
        todo("todo:done", "Done", {{"status", "done"}, {"done", "2026-03-01T10:00:00"}},
             withReminders({entry("r1", {{"at", "2026-03-04T09:00:00"}})})),
        todo("todo:none", "Nothing", {})});
    json::object fired =
        appliedAt(session, "reminder.fire", {{"todo", "todo:t"}, {"at", "2026-03-04T09:30:00"}},
                  testing::kTodoNow, "rule");
    EXPECT_EQ(activityOf(fired), "Reminder fired at 09:30");
    // A firing is recorded as not undoable.
    EXPECT_FALSE(fired.at("undoable").as_bool());
    json::value t = testing::record(session, "todo:t");
    // Firing does not restamp the record: `updated` keeps its stored value instead of the firing
    // time or the session clock.
    EXPECT_EQ(t.at("updated"), "2026-10-19T08:00:00");
    // Firing sets `fired` and removes `snoozed` from the entry.
    EXPECT_EQ(t.at("reminders").at(1),
              (json::object{{"key", "r2"}, {"offset", 60}, {"fired", "2026-03-04T09:30:00"}}));
    struct Quiet {
        json::object args;
    } quiet[] = {{{{"id", "todo:t"}, {"key", "r1"}}},
                 {{{"id", "todo:done"}, {"key", "r1"}}},
                 {{{"todo", "todo:none"}}}};
    for (const auto& q : quiet) {
        EXPECT_TRUE(appliedAt(session, "reminder.fire", q.args, testing::kTodoNow, "rule")
                        .at("changes")
                        .as_array()
                        .empty())
            << json::serialize(q.args);
    }
}

// Due entries are unhandled, accepted, on live records and past their due time. The entries named
// fired, far, done, agent, handled and archived never appear in any row below.
TEST(Reminders, WhenAnEntryIsDue) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:at", "At nine", {{"day", "2026-03-04"}},
             withReminders({entry("at", {{"at", "2026-03-04T09:00:00"}})})),
        todo("todo:fired", "Fired", {},
             withReminders({entry(
                 "fired", {{"at", "2026-03-04T09:00:00"}, {"fired", "2026-03-04T09:00:00"}})})),
        todo("todo:snoozed", "Snoozed", {},
             withReminders({entry("snoozed", {{"at", "2026-03-04T09:00:00"},
                                              {"fired", "2026-03-04T09:00:00"},
                                              {"snoozed", "2026-03-04T18:00:00"}})})),
        todo("todo:deadline", "Taxes", {{"deadline", "2026-03-05"}},
             withReminders({entry("deadline", {{"offset", -60}, {"from", "deadline"}})})),
        todo("todo:night", "Night", {{"duration", 30}},
             withReminders({entry("night", {{"offset", -1440}})},
                           {{"time", json::object{{"start", "2026-03-05T00:30:00"},
                                                  {"end", "2026-03-05T01:00:00"},
                                                  {"allDay", false},
                                                  {"source", "vossa"}}}})),
        todo("todo:far", "Far", {{"day", "9999-12-31"}},
             withReminders({entry("far", {{"offset", 2000}})})),
        todo("todo:done", "Done", {{"status", "done"}, {"done", "2026-03-01T10:00:00"}},
             withReminders({entry("done", {{"at", "2026-03-04T08:00:00"}})})),
        todo("todo:agent", "Agent", {},
             withReminders({entry("agent", {{"at", "2026-03-04T08:00:00"}, {"accept", false}})})),
        testing::makePerson("person:ana", "Ana",
                            withReminders({entry("handled", {{"at", "2026-03-04T08:00:00"},
                                                             {"handled", "2026-03-04T08:01:00"}}),
                                           entry("person", {{"at", "2026-03-04T08:30:00"}})})),
        testing::makePerson("person:old", "Old",
                            withReminders({entry("archived", {{"at", "2026-03-04T08:00:00"}})},
                                          {{"archived", "2026-03-01T08:00:00"}})),
    });
    // Rows step through the day. Keys come out ordered by due time, and entries due earlier stay
    // listed once later ones join.
    struct Case {
        const char* now;
        const char* keys;
    } cases[] = {
        {"2026-03-04T00:29:59", ""},
        {"2026-03-04T00:30:00", "night"},
        {"2026-03-04T08:59:59", "night person"},
        {"2026-03-04T09:00:00", "night person at"},
        {"2026-03-04T18:00:00", "night person at snoozed"},
        {"2026-03-05T08:00:00", "night person at snoozed deadline"},
    };
    // The failing time is streamed with any mismatch.
    for (const auto& c : cases) {
        EXPECT_EQ(dueKeys(session, c.now), c.keys) << c.now;
    }
    // The returned `at` is the computed due time: the offset of -1440 minutes from the 00:30 start
    // on the fifth gives 00:30 on the fourth.
    EXPECT_EQ(
        dueAt(session, "2026-03-04T09:00")[0],
        (json::object{{"id", "todo:night"}, {"key", "night"}, {"at", "2026-03-04T00:30:00"}}));
    // A bare word for `now` is refused with an error object rather than an empty list.
    EXPECT_EQ(callCore(session, "reminders.due", R"({"now": "today"})").at("error").at("message"),
              "now must be a local date and time");
}

TEST(Reminders, ClockChangesOfLjubljana) {
    api::Session session = testing::todoStore(
        json::array{todo("todo:autumn", "Autumn", {},
                         withReminders({entry("autumn", {{"at", "2026-10-25T02:30:00"}})})),
                    todo("todo:spring", "Spring", {},
                         withReminders({entry("spring", {{"at", "2026-03-29T02:30:00"}})}))});
    // 29 March 2026: 02:30 never shows; the reminder is due when the wall clock reads 03:00.
    std::string before = ljubljanaIso(1774745999000.0); // 2026-03-29T00:59:59Z
    std::string after = ljubljanaIso(1774746000000.0);  // 2026-03-29T01:00:00Z
    // On this day the local clock jumps from 01:59:59 straight to 03:00:00.
    EXPECT_EQ(before, "2026-03-29T01:59:59");
    EXPECT_EQ(after, "2026-03-29T03:00:00");
    // A 02:30 reminder is not due yet at 01:59:59.
    EXPECT_EQ(dueKeys(session, before), "");
    // It becomes due at the first instant that exists after 02:30, which is 03:00.
    EXPECT_EQ(dueKeys(session, after), "spring");
    // The spring reminder is fired so that it does not show up in the autumn checks below.
    appliedAt(session, "reminder.fire", {{"id", "todo:spring"}, {"key", "spring"}, {"at", after}},
              after, "rule");
    // 25 October 2026: the wall clock reads 02:30 twice (00:30 and 01:30 UTC); the reminder fires
    // once.
    std::string first = ljubljanaIso(1792888200000.0);  // 2026-10-25T00:30:00Z
    std::string second = ljubljanaIso(1792891800000.0); // 2026-10-25T01:30:00Z
    EXPECT_EQ(first, "2026-10-25T02:30:00");
    EXPECT_EQ(second, "2026-10-25T02:30:00");
    // Both UTC instants give the same wall time, so the reminder is due at the first of them.
    EXPECT_EQ(dueKeys(session, first), "autumn");
    appliedAt(session, "reminder.fire", {{"id", "todo:autumn"}, {"key", "autumn"}, {"at", first}},
              first, "rule");
    // Once fired at the first 02:30, the repeated wall time does not make the reminder due again.
    EXPECT_EQ(dueKeys(session, second), "");
}

// Wraps the announce call. `seen` is whatever the previous call returned, or null to start afresh.
json::object announce(api::Session& session, const std::string& now, const json::value& seen) {
    return callCore(session, "reminders.announce", json::object{{"now", now}, {"seen", seen}})
        .as_object();
}

// Announcing compares current firings against a `seen` map from the previous check, keyed
// "id#key". A firing is announced only when it is new and recent.
TEST(Reminders, AnnouncingFirings) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:bank", "Call the bank #money", {{"day", "2026-03-04"}},
             withReminders({entry("r1", {{"at", "2026-03-04T14:00:00"}})})),
        todo("todo:snoozed", "Snoozed", {},
             withReminders({entry("r1", {{"at", "2026-03-04T09:00:00"},
                                         {"fired", "2026-03-04T09:00:00"},
                                         {"snoozed", "2026-03-04T18:00:00"}})})),
        testing::makePerson(
            "person:ana", "Ana",
            withReminders({entry("k", {{"at", "2026-03-04T14:00:00"}, {"label", "Ask Ana"}})}))});
    // A null `seen` seeds the map without announcing anything, so firings that happened before the
    // first check are not announced.
    json::object seeded = announce(session, "2026-03-04T13:00:00", nullptr);
    EXPECT_TRUE(seeded.at("announce").as_array().empty());
    json::value seen = seeded.at("seen");
    // A snoozed entry is recorded with its last firing and the snoozed time it will fire at next.
    EXPECT_EQ(seen.at("todo:snoozed#r1"),
              (json::object{{"fired", "2026-03-04T09:00:00"}, {"at", "2026-03-04T18:00:00"}}));

    // `late` is set when the firing comes more than two minutes after the due time: 14:02:00 is on
    // time and 14:02:01 is late. A firing is announced until ten minutes have passed since it:
    // 14:10:00 is announced and 14:10:01 is not.
    struct Case {
        const char* id;
        const char* key;
        const char* fired;
        const char* now;
        bool announced;
        bool late;
        const char* meta;
    } cases[] = {
        {"todo:bank", "r1", "2026-03-04T14:02:00", "2026-03-04T14:02:00", true, false,
         "Reminder · 14:00"},
        {"todo:bank", "r1", "2026-03-04T14:02:01", "2026-03-04T14:02:01", true, true,
         "Reminder · 14:00 (late)"},
        {"todo:bank", "r1", "2026-03-04T14:00:00", "2026-03-04T14:10:00", true, false,
         "Reminder · 14:00"},
        {"todo:bank", "r1", "2026-03-04T14:00:00", "2026-03-04T14:10:01", false, false, ""},
        // Firing clears `snoozed`: the firing is measured against the snoozed time seen before it.
        {"todo:snoozed", "r1", "2026-03-04T18:00:30", "2026-03-04T18:00:30", true, false,
         "Reminder · 18:00"},
    };
    for (const auto& c : cases) {
        // Each row fires on a fresh copy opened from the snapshot, so firings from one row never
        // leak into the next.
        api::Session copy;
        copy.open(callCore(session, "snapshot"), "journal");
        appliedAt(copy, "reminder.fire", {{"id", c.id}, {"key", c.key}, {"at", c.fired}}, c.fired,
                  "rule");
        // The same seeded `seen` is passed each time, so each row's firing is new to it.
        json::object answer = announce(copy, c.now, seen);
        const json::array& list = answer.at("announce").as_array();
        ASSERT_EQ(list.size(), c.announced ? 1u : 0u) << c.id << " " << c.now;
        if (c.announced) {
            EXPECT_EQ(list[0].at("late"), c.late) << c.now;
            EXPECT_EQ(list[0].at("meta"), c.meta) << c.now;
            EXPECT_EQ(list[0].at("fired"), c.fired);
        }
        // Seen once, a firing is not announced again.
        EXPECT_TRUE(announce(copy, c.now, answer.at("seen")).at("announce").as_array().empty());
    }

    // These firings go to the main session, so both are new against the seeded `seen`.
    appliedAt(session, "reminder.fire",
              {{"id", "todo:bank"}, {"key", "r1"}, {"at", "2026-03-04T14:00:00"}},
              "2026-03-04T14:00:00", "rule");
    appliedAt(session, "reminder.fire",
              {{"id", "person:ana"}, {"key", "k"}, {"at", "2026-03-04T14:00:05"}},
              "2026-03-04T14:00:05", "rule");
    json::array both = announce(session, "2026-03-04T14:00:05", seen).at("announce").as_array();
    ASSERT_EQ(both.size(), 2u);
    // The person reminder uses its label as the title and a route built from its id. By default
    // the notification title shows only "Reminder · time" and leaves the record's title out.
    EXPECT_EQ(both[0], (json::object{{"identity", "person:ana#k"},
                                     {"id", "person:ana"},
                                     {"key", "k"},
                                     {"fired", "2026-03-04T14:00:05"},
                                     {"late", false},
                                     {"title", "Ask Ana"},
                                     {"meta", "Reminder · 14:00"},
                                     {"route", "#/people/ana"},
                                     {"notification", json::object{{"title", "Reminder · 14:00"},
                                                                   {"tag", "person:ana#k"}}}}));
    EXPECT_EQ(both[1].at("route"), "#/todos/bank");
    EXPECT_EQ(both[1].at("title"), "Call the bank #money");

    // With notifications allowed to tell what they are about, tags are left out.
    json::value snapshot = callCore(session, "snapshot");
    // Setting `lockScreenSafe` to false on the settings record lets notifications show record
    // titles.
    for (auto& record : snapshot.at("recs").as_array()) {
        if (record.at("id") == "settings:main") {
            record.as_object()["reminders"] = json::object{{"lockScreenSafe", false}};
        }
    }
    // Reopening the session from the edited snapshot is what makes the new setting take effect.
    session.open(snapshot, "journal");
    json::array open = announce(session, "2026-03-04T14:00:05", seen).at("announce").as_array();
    ASSERT_EQ(open.size(), 2u);
    // The title is used in the notification, with the `#money` tag stripped.
    EXPECT_EQ(open[1].at("notification").at("title"), "Call the bank");
    // `seen` must be an object or null. An array is refused.
    EXPECT_EQ(
        callCore(session, "reminders.announce", R"({"now": "2026-03-04T14:00:05", "seen": []})")
            .at("error")
            .at("message"),
        "seen must be an object or null");
}

// The returned `seen` map is pruned so that it does not grow without limit.
TEST(Reminders, SeenKeepsOnlyWhatMayStillBeAnnounced) {
    api::Session session = testing::todoStore(json::array{
        todo("todo:old", "Old", {},
             withReminders(
                 {entry("r1", {{"at", "2026-03-04T09:00:00"}, {"fired", "2026-03-04T09:00:00"}})})),
        todo("todo:recent", "Recent", {},
             withReminders(
                 {entry("r1", {{"at", "2026-03-04T13:55:00"}, {"fired", "2026-03-04T13:55:00"}})})),
        todo("todo:snoozed", "Snoozed", {},
             withReminders({entry("r1", {{"at", "2026-03-04T09:00:00"},
                                         {"fired", "2026-03-04T09:00:00"},
                                         {"snoozed", "2026-03-04T18:00:00"}})}))});
    // Lists the identities kept in `seen`, in the order the map holds them.
    auto seenKeys = [](const json::object& answer) {
        std::string keys;
        for (const auto& [identity, value] : answer.at("seen").as_object()) {
            keys += (keys.empty() ? "" : " ") + std::string(identity);
        }
        return keys;
    };
    // A firing more than ten minutes old is never announced, so the next check needs no record
    // of it; a snoozed entry keeps the time it fires for.
    json::object seeded = announce(session, "2026-03-04T14:00:00", nullptr);
    // The 09:00 firing is five hours old and is dropped. The 13:55 firing is five minutes old and
    // is kept.
    EXPECT_EQ(seenKeys(seeded), "todo:recent#r1 todo:snoozed#r1");
    // At 14:05:01 the 13:55 firing is just over ten minutes old and is dropped, while the snoozed
    // entry stays.
    json::object later = announce(session, "2026-03-04T14:05:01", seeded.at("seen"));
    EXPECT_TRUE(later.at("announce").as_array().empty());
    EXPECT_EQ(seenKeys(later), "todo:snoozed#r1");
}

// Preset times are worked out from `now` alone.
TEST(Reminders, Presets) {
    api::Session session = testing::openBaseline();
    // Renders each preset as "key=field" so a whole list can be compared as one string.
    auto keysAt = [&](const char* method, const std::string& now, const char* field) {
        std::string out;
        json::value list = callCore(session, method, json::object{{"now", now}});
        for (const auto& preset : list.as_array()) {
            out += (out.empty() ? "" : " ") + std::string(preset.at("key").as_string()) + "=" +
                   std::string(preset.at(field).as_string());
        }
        return out;
    };
    // "today" (18:00) is offered only before 17:30. 4 March 2026 is a Wednesday, so the next
    // Monday is the ninth. On a Monday the next Monday is a week away. On a Sunday evening,
    // tomorrow and next Monday coincide.
    struct Case {
        const char* now;
        const char* add;
    } adds[] = {
        {"2026-03-04T17:29:59",
         "today=2026-03-04T18:00:00 tomorrow=2026-03-05T09:00:00 next-monday=2026-03-09T09:00:00"},
        {"2026-03-04T17:30:00", "tomorrow=2026-03-05T09:00:00 next-monday=2026-03-09T09:00:00"},
        {"2026-03-09T08:00:00",
         "today=2026-03-09T18:00:00 tomorrow=2026-03-10T09:00:00 next-monday=2026-03-16T09:00:00"},
        {"2026-03-08T20:00:00", "tomorrow=2026-03-09T09:00:00 next-monday=2026-03-09T09:00:00"},
    };
    for (const auto& c : adds) {
        EXPECT_EQ(keysAt("reminders.addPresets", c.now, "at"), c.add) << c.now;
    }
    // Crossing the year end gives 4 January 2027, and the `date` text then includes the year.
    EXPECT_EQ(callCore(session, "reminders.addPresets", R"({"now": "2026-12-31T08:00"})").at(2),
              (json::object{{"key", "next-monday"},
                            {"label", "Next Monday 09:00"},
                            {"at", "2027-01-04T09:00:00"},
                            {"date", "Mon 4. 1. 2027"}}));
    // "1h" adds exactly an hour, keeping the seconds and crossing midnight. "evening" is 18:00
    // today while `now` is before 18:00 and 18:00 tomorrow from then on.
    struct Snooze {
        const char* now;
        const char* presets;
    } snoozes[] = {
        {"2026-03-04T17:59:59", "tomorrow=2026-03-05T09:00:00 next-week=2026-03-09T09:00:00 "
                                "1h=2026-03-04T18:59:59 evening=2026-03-04T18:00:00"},
        {"2026-03-04T18:00:00", "tomorrow=2026-03-05T09:00:00 next-week=2026-03-09T09:00:00 "
                                "1h=2026-03-04T19:00:00 evening=2026-03-05T18:00:00"},
        {"2026-03-09T23:30:00", "tomorrow=2026-03-10T09:00:00 next-week=2026-03-16T09:00:00 "
                                "1h=2026-03-10T00:30:00 evening=2026-03-10T18:00:00"},
    };
    for (const auto& c : snoozes) {
        EXPECT_EQ(keysAt("reminders.snoozePresets", c.now, "until"), c.presets) << c.now;
    }
    // "3h" from 22:00 rolls into the next day at 01:00.
    EXPECT_EQ(callCore(session, "snoozeUntil", R"({"preset": "3h", "now": "2026-03-04T22:00:00"})"),
              "2026-03-05T01:00:00");
    // An unknown preset name gives null, not an error.
    EXPECT_EQ(
        callCore(session, "snoozeUntil", R"({"preset": "later", "now": "2026-03-04T22:00:00"})"),
        nullptr);
    // A picked day gives 09:00 on that day when that time is still after `now`. Otherwise it gives
    // 09:00 on the day after `now`: 09:00 equal to `now` and a day in the past both give the
    // fifth.
    struct Pick {
        const char* day;
        const char* now;
        const char* until;
    } picks[] = {{"2026-03-06", "2026-03-04T10:00:00", "2026-03-06T09:00:00"},
                 {"2026-03-04", "2026-03-04T08:00:00", "2026-03-04T09:00:00"},
                 {"2026-03-04", "2026-03-04T09:00:00", "2026-03-05T09:00:00"},
                 {"2026-03-01", "2026-03-04T10:00:00", "2026-03-05T09:00:00"}};
    for (const auto& p : picks) {
        EXPECT_EQ(
            callCore(session, "reminders.snoozePick", json::object{{"day", p.day}, {"now", p.now}}),
            p.until)
            << p.day << " " << p.now;
    }
}

// A held firing is one that has fired but is not yet handled or snoozed. The section lists open
// entries for one record.
TEST(Reminders, SectionRowsAndHeldFirings) {
    api::Session session = testing::todoStore(json::array{testing::makePerson(
        "person:ana", "Ana",
        withReminders(
            {entry("later", {{"at", "2026-03-05T09:00:00"}, {"label", "Ask about the keys"}}),
             entry("fired", {{"at", "2026-03-04T08:00:00"}, {"fired", "2026-03-04T08:00:10"}}),
             entry("done", {{"at", "2026-03-01T08:00:00"}, {"handled", "2026-03-01T08:01:00"}}),
             entry("agent", {{"at", "2026-03-10T08:00:00"}, {"accept", false}})}))});
    // Only the entry that has fired and is unhandled is held, reported with the time it fired.
    EXPECT_EQ(callCore(session, "reminders.held", R"({"now": "2026-03-04T10:00:00"})"),
              (json::array{json::object{
                  {"id", "person:ana"}, {"key", "fired"}, {"fired", "2026-03-04T08:00:10"}}}));
    // Held on later days too, until it is snoozed to a later time.
    EXPECT_EQ(
        callCore(session, "reminders.held", R"({"now": "2026-03-09T10:00:00"})").as_array().size(),
        1u);
    // Before its firing time, the entry is not held.
    EXPECT_TRUE(callCore(session, "reminders.held", R"({"now": "2026-03-03T10:00:00"})")
                    .as_array()
                    .empty());
    json::array rows =
        callCore(session, "reminders.section", R"({"id": "person:ana", "now": "2026-03-04T10:00"})")
            .as_array();
    // The handled entry is left out, so four entries give three rows.
    ASSERT_EQ(rows.size(), 3u);
    // The held row comes first. Without a label it reads "Reminder", and its line reports the
    // firing.
    EXPECT_EQ(rows[0], (json::object{{"key", "fired"},
                                     {"label", "Reminder"},
                                     {"line", "Fired 08:00"},
                                     {"held", true},
                                     {"awaiting", false},
                                     {"at", "2026-03-04T08:00:00"}}));
    // A due time on the day after `now` is written as "Tomorrow" instead of a date.
    EXPECT_EQ(rows[1].at("line"), "Tomorrow 09:00");
    EXPECT_EQ(rows[1].at("label"), "Ask about the keys");
    EXPECT_EQ(rows[2].at("line"), "Tue 10. 3. 08:00");
    // The agent-added entry, still not accepted, is flagged as awaiting.
    EXPECT_EQ(rows[2].at("awaiting"), true);
}

} // namespace
} // namespace wenlo::store
