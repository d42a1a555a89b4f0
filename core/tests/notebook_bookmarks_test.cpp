// Bookmarks through `submit`: the list's rules and messages, put, remove, move and batch, and how
// each bookmark shows in `notebook.bookmarks`. A refused change leaves the snapshot as it was.
#include "session_helpers.hpp"

#include <gtest/gtest.h>

namespace wenlo::testing {
namespace {

json::object note(const std::string& id, const std::string& title) {
    return makeRecord(id, "item", title,
                      {{"body", json::object{{"folder", "folder:notes-inbox"}}}});
}

// A null `parent` places the entry at the top level.
json::object group(const std::string& id, const std::string& label, json::value parent = nullptr) {
    return json::object{{"id", id}, {"parent", parent}, {"label", label}, {"kind", "group"}};
}

// The label is left empty, so the listed name comes from the target.
json::object target(const std::string& id, const std::string& kind, const std::string& to,
                    json::value parent = nullptr) {
    return json::object{
        {"id", id}, {"parent", parent}, {"label", ""}, {"kind", kind}, {"target", to}};
}

json::object search(const std::string& id, const std::string& query, bool pinned,
                    json::value parent = nullptr) {
    return json::object{{"id", id},         {"parent", parent}, {"label", ""},
                        {"kind", "search"}, {"query", query},   {"pinned", pinned}};
}

class Bookmarks : public ::testing::Test {
protected:
    // Alpha's body gives the heading ids h-intro and h-later-part that heading bookmarks point at.
    void SetUp() override {
        json::object archived = note("item:old", "Old");
        archived["archived"] = "2026-10-19T09:00:00";
        session = openWith(json::array{note("item:alpha", "Alpha"), archived,
                                       makeRecord("todo:t", "item", "Task")});
        applied(session, "body.set",
                {{"id", "item:alpha"}, {"body", "# Intro\ntext\n## Later part"}});
    }

    // Every single-bookmark operation goes through this one `submit` call, picked by `op`.
    json::object change(const json::object& args) {
        return submit(session, "kelda.bookmark.change", args);
    }
    // Returns "(applied)" for an accepted change, otherwise the refusal's message.
    std::string put(const json::object& bookmark) {
        return errorMessage(change({{"op", "put"}, {"bookmark", bookmark}}));
    }
    std::string remove(const std::string& id) {
        return errorMessage(change({{"op", "remove"}, {"id", id}}));
    }
    // `before` is left out when null, which means the end of the new parent.
    std::string move(const std::string& id, json::value parent, json::value before = nullptr) {
        json::object args{{"op", "move"}, {"id", id}, {"parent", parent}};
        if (!before.is_null()) {
            args["before"] = before;
        }
        return errorMessage(change(args));
    }
    std::string batch(const json::object& args) {
        return errorMessage(submit(session, "kelda.bookmark.batch", args));
    }

    json::array listed() { return callCore(session, "notebook.bookmarks").as_array(); }
    // "id<parent" for each bookmark in list order ("id" at the top level).
    std::string order() {
        std::string out;
        for (const auto& entry : listed()) {
            out += out.empty() ? "" : " ";
            out += std::string(entry.at("id").as_string());
            if (entry.at("parent").is_string()) {
                out += "<" + std::string(entry.at("parent").as_string());
            }
        }
        return out;
    }
    // Compared before and after a refused change to prove nothing was written.
    std::string snapshotText() { return store::snapshotText(session.snapshot()); }

    api::Session session;
};

// The lambdas take the entry by value, so each case gets its own copy. The rules shown: ids
// without spaces; labels up to 100 characters with no control characters such as tab or U+0085; a
// string or null `parent`; `heading` only on heading bookmarks; no `target` on groups or searches;
// lowercase, whitespace-free targets of bounded length; heading ids up to 500 characters; search
// queries up to 1000 with a boolean `pinned`.
TEST_F(Bookmarks, EntryRulesAndMessages) {
    auto with = [](json::object entry, const char* key, json::value value) {
        entry[key] = std::move(value);
        return entry;
    };
    auto without = [](json::object entry, const char* key) {
        entry.erase(key);
        return entry;
    };
    json::object noteMark = target("n1", "note", "item:alpha");
    json::object heading = with(target("h1", "heading", "item:alpha"), "heading", "h-intro");
    const struct {
        json::value bookmark;
        const char* message;
    } cases[] = {
        {noteMark, "(applied)"},
        {heading, "(applied)"},
        {group("g1", "Work"), "(applied)"},
        {search("s1", "trip", false), "(applied)"},
        {search("s2", " ", true), "(applied)"}, // the bookmarked-notes search
        {with(search("s3", "", false), "bookmarked", true), "(applied)"},
        {"text", "Invalid bookmark"},
        {with(noteMark, "id", "bad id"), "Invalid bookmark"},
        {with(noteMark, "kind", "page"), "Invalid bookmark"},
        {without(noteMark, "parent"), "Invalid bookmark"},
        {without(noteMark, "label"), "Invalid bookmark"},
        {with(noteMark, "label", json::string(101, 'x')), "Invalid bookmark"},
        {with(noteMark, "label", "tab\there"), "Invalid bookmark"},
        {with(noteMark, "label", "c1\xC2\x85"), "Invalid bookmark"},
        {with(noteMark, "parent", 7), "Invalid bookmark"},
        {with(noteMark, "heading", "h-intro"), "Invalid bookmark field"},
        {with(group("g2", "X"), "target", "item:alpha"), "Invalid bookmark field"},
        {with(search("s4", "x", false), "target", "item:alpha"), "Invalid bookmark field"},
        {group("g3", "  "), "Name the bookmark group"},
        {target("n2", "note", "alpha"), "Invalid bookmark target"},
        {target("n3", "note", "Item:alpha"), "Invalid bookmark target"},
        {target("n4", "note", "item:al pha"), "Invalid bookmark target"},
        {target("n5", "note", "item:al\xE3\x80\x80pha"), "Invalid bookmark target"}, // U+3000
        {target("n6", "folder", "folder:" + std::string(201, 'x')), "Invalid bookmark target"},
        {without(noteMark, "target"), "Invalid bookmark target"},
        {target("h2", "heading", "item:alpha"), "Invalid heading bookmark"},
        {with(target("h3", "heading", "item:alpha"), "heading", json::string(501, 'h')),
         "Invalid heading bookmark"},
        {search("s5", "", false), "Enter a search before bookmarking it"},
        {with(search("s6", "", true), "bookmarked", false), "Enter a search before bookmarking it"},
        {search("s7", std::string(1001, 'q'), false), "Enter a search before bookmarking it"},
        {with(search("s8", "x", false), "pinned", "yes"), "Enter a search before bookmarking it"},
        {without(search("s9", "x", false), "pinned"), "Enter a search before bookmarking it"},
        {target("n7", "note", "item:alpha", "g-missing"),
         "Bookmark groups cannot contain themselves or exceed 12 levels"},
        {target("n8", "note", "item:alpha", "n1"),
         "Bookmark groups cannot contain themselves or exceed 12 levels"},
    };
    // Each case is submitted on the state left by the accepted cases before it.
    for (const auto& c : cases) {
        std::string before = snapshotText();
        json::object args{{"op", "put"}, {"bookmark", c.bookmark}};
        std::string message = errorMessage(change(args));
        EXPECT_EQ(message, c.message) << json::serialize(c.bookmark);
        // A refused put must leave the snapshot byte for byte as it was.
        if (message != "(applied)") {
            EXPECT_EQ(snapshotText(), before) << json::serialize(c.bookmark);
        }
    }
    // Only the six accepted entries are listed, in the order they were put.
    EXPECT_EQ(order(), "n1 h1 g1 s1 s2 s3");
}

// n1 exists as a note, so it can't come back as a group. Archived, unknown and non-note items are
// refused as targets. The group name "WORK" clashes with "Work" regardless of case.
TEST_F(Bookmarks, PutReplacesKeepsKindAndRefusesUnavailableTargetsAndDuplicates) {
    ASSERT_EQ(put(group("g1", "Work")), "(applied)");
    ASSERT_EQ(put(target("n1", "note", "item:alpha", "g1")), "(applied)");
    const struct {
        json::object bookmark;
        const char* message;
    } cases[] = {
        {group("n1", "Now a group"), "Bookmark type cannot change"},
        {target("n2", "note", "item:old"), "Item is archived or removed"},
        {target("n3", "note", "item:gone"), "Item is archived or removed"},
        {target("n4", "note", "todo:t"), "Item is archived or removed"},
        {target("n5", "folder", "folder:wiki-people"), "Item is archived or removed"},
        {target("n6", "note", "item:alpha", "g1"), "Already bookmarked in this group"},
        {group("g2", "WORK"), "Already bookmarked in this group"},
        {[] {
             json::object h = target("h1", "heading", "item:alpha");
             h["heading"] = "h-gone";
             return h;
         }(),
         "Heading no longer exists"},
        {[] {
             json::object h = target("h2", "heading", "item:old");
             h["heading"] = "h-intro";
             return h;
         }(),
         "Note is archived or removed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(put(c.bookmark), c.message) << json::serialize(c.bookmark);
    }
    // The same note at the top level is another group's business; a new label keeps the place.
    EXPECT_EQ(put(target("n7", "note", "item:alpha")), "(applied)");
    json::object renamed = target("n1", "note", "item:alpha", "g1");
    renamed["label"] = "Mine";
    // Putting an existing id again replaces it in place, so n1 keeps its spot inside g1.
    EXPECT_EQ(put(renamed), "(applied)");
    EXPECT_EQ(order(), "g1 n1<g1 n7");
    EXPECT_EQ(listed().at(1).at("shown"), "Mine");
    // A target that became unavailable can stay while it does not change.
    applied(session, "page.archive", {{"id", "item:alpha"}});
    renamed["label"] = "Still mine";
    EXPECT_EQ(put(renamed), "(applied)");
}

// With an empty label, the listed name falls back to the target's title. The pinned blank search
// shows as "Bookmarked notes", the inbox folder as "Vault", and a heading's hint names its note.
TEST_F(Bookmarks, ShownLabelHintAndAvailability) {
    json::object heading = target("h1", "heading", "item:alpha");
    heading["heading"] = "h-later-part";
    json::object labelled = target("n2", "note", "item:alpha", "g1");
    labelled["label"] = "My alpha";
    for (const json::object& entry :
         {group("g1", "Work"), search("s1", "trip", false), search("s2", "", true),
          target("n1", "note", "item:alpha"), labelled,
          target("f1", "folder", "folder:notes-inbox"), heading}) {
        ASSERT_EQ(put(entry), "(applied)") << json::serialize(entry);
    }
    auto rows = [&] {
        std::string out;
        for (const auto& entry : listed()) {
            out += std::string(entry.at("id").as_string()) + ": " +
                   std::string(entry.at("shown").as_string()) + " | " +
                   std::string(entry.at("hint").as_string()) +
                   (entry.at("available").as_bool() ? "" : " (unavailable)") + "\n";
        }
        return out;
    };
    EXPECT_EQ(rows(), "g1: Work | Bookmark group\n"
                      "s1: trip | \n"
                      "s2: Bookmarked notes | \n"
                      "n1: Alpha | Note\n"
                      "n2: My alpha | Note\n"
                      "f1: Vault | Folder\n"
                      "h1: Later part | Heading in Alpha\n");
    // Dropping the "Later part" heading turns h1 unavailable without removing it from the list.
    applied(session, "body.set", {{"id", "item:alpha"}, {"body", "# Intro only"}});
    EXPECT_EQ(listed().at(6).at("shown"), "Unavailable heading");
    EXPECT_EQ(listed().at(6).at("hint"), "Heading no longer exists");
    // Archiving the note changes the hint of both its note bookmark (index 3) and its heading
    // bookmark (index 6).
    applied(session, "page.archive", {{"id", "item:alpha"}});
    EXPECT_EQ(listed().at(3).at("hint"), "Item is archived or removed");
    EXPECT_EQ(listed().at(3).at("available"), false);
    EXPECT_EQ(listed().at(6).at("hint"), "Note is archived or removed");
}

// Removing a group moves its children into the group's parent, in the group's place; a lifted
// entry that duplicates one already there is dropped.
TEST_F(Bookmarks, RemovingAGroupLiftsItsBookmarks) {
    for (const json::object& entry :
         {group("top", "Top"), target("n1", "note", "item:alpha", "top"),
          group("g1", "Inner", "top"), target("n2", "note", "item:alpha", "g1"),
          search("s1", "trip", false, "g1"), group("g2", "Deep", "g1"),
          search("s2", "other", false, "top")}) {
        ASSERT_EQ(put(entry), "(applied)") << json::serialize(entry);
    }
    EXPECT_EQ(remove("nope"), "Bookmark not found");
    // n2 equals n1, already in "top": it is dropped; the rest take g1's place.
    EXPECT_EQ(remove("g1"), "(applied)");
    // n2 pointed at the same note as n1 under "top", so only s1 and g2 are lifted.
    EXPECT_EQ(order(), "top n1<top s1<top g2<top s2<top");
}

// Removing g1 would lift "archive" beside "Archive", a clash regardless of case, so removal is
// refused and the message names the clashing group.
TEST_F(Bookmarks, RemovalRefusedWhenASubgroupClashes) {
    for (const json::object& entry :
         {group("a", "Archive"), group("g1", "Holder"), group("g2", "archive", "g1")}) {
        ASSERT_EQ(put(entry), "(applied)") << json::serialize(entry);
    }
    std::string before = snapshotText();
    EXPECT_EQ(remove("g1"), "Rename the group \u201carchive\u201d before removing this one");
    EXPECT_EQ(snapshotText(), before);
    EXPECT_EQ(remove("a"), "(applied)");
    EXPECT_EQ(remove("g1"), "(applied)");
    EXPECT_EQ(order(), "g2");
}

// Refusals cover: a `before` equal to the moved id; a duplicate in the target group (s4 and s1
// share the query "a"); a `before` not in the target group, or not a string; and a parent that is
// the entry itself, a non-group or a number. Accepted moves reorder only the moved entry.
TEST_F(Bookmarks, MovePlacesBeforeOrAtTheEndOfTheGroup) {
    for (const json::object& entry :
         {group("g1", "One"), group("g2", "Two"), search("s1", "a", false, "g1"),
          search("s2", "b", false, "g1"), search("s3", "c", false),
          search("s4", "a", false, "g2")}) {
        ASSERT_EQ(put(entry), "(applied)") << json::serialize(entry);
    }
    const struct {
        const char* id;
        json::value parent;
        json::value before;
        const char* message;
        const char* order;
    } cases[] = {
        {"nope", nullptr, nullptr, "Bookmark not found", ""},
        {"s3", "g1", "s3", "Choose another position", ""},
        {"s4", "g1", nullptr, "Already bookmarked in this group", ""},
        {"s3", "g1", "s4", "The bookmark destination changed", ""},
        {"s3", "g1", "gone", "The bookmark destination changed", ""},
        {"g1", "g1", nullptr, "Bookmark groups cannot contain themselves or exceed 12 levels", ""},
        {"s3", "s1", nullptr, "Bookmark groups cannot contain themselves or exceed 12 levels", ""},
        {"s3", 5, nullptr, "Bookmark groups cannot contain themselves or exceed 12 levels", ""},
        {"s3", "g1", json::array{}, "The bookmark destination changed", ""},
        {"s3", "g1", "s2", "(applied)", "g1 g2 s1<g1 s3<g1 s2<g1 s4<g2"},
        // Without `before`: after the new parent's last child.
        {"s1", nullptr, nullptr, "(applied)", "g1 g2 s1 s3<g1 s2<g1 s4<g2"},
        {"s1", "g2", nullptr, "Already bookmarked in this group", ""},
        {"s2", "g2", nullptr, "(applied)", "g1 g2 s1 s3<g1 s4<g2 s2<g2"},
        {"g2", "g1", "s3", "(applied)", "g1 s1 g2<g1 s3<g1 s4<g2 s2<g2"},
        {"g1", "g2", nullptr, "Bookmark groups cannot contain themselves or exceed 12 levels", ""},
    };
    for (const auto& c : cases) {
        std::string before = snapshotText();
        std::string was = order();
        EXPECT_EQ(move(c.id, c.parent, c.before), c.message) << c.id;
        // A refused case expects the order from before the call.
        EXPECT_EQ(order(), *c.order ? c.order : was) << c.id;
        if (!*c.order) {
            EXPECT_EQ(snapshotText(), before) << c.id;
        }
    }
}

// Each pass nests the next group one level deeper, so g12 sits at level 12.
TEST_F(Bookmarks, GroupsNestAtMostTwelveLevels) {
    json::value parent = nullptr;
    for (int level = 1; level <= 12; ++level) {
        std::string id = "g" + std::to_string(level);
        ASSERT_EQ(put(group(id, "Level " + std::to_string(level), parent)), "(applied)") << level;
        parent = json::value(id);
    }
    // A child of g12 would be level 13.
    EXPECT_EQ(put(search("deep", "x", false, "g12")),
              "Bookmark groups cannot contain themselves or exceed 12 levels");
    EXPECT_EQ(put(search("deep", "x", false, "g11")), "(applied)");
}

// The cap counts entries: a 501st id is refused, while replacing an existing id at the cap is
// accepted.
TEST_F(Bookmarks, KeepsUpToFiveHundred) {
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(put(search("s" + std::to_string(i), "q" + std::to_string(i), false)),
                  "(applied)");
    }
    std::string before = snapshotText();
    EXPECT_EQ(put(search("s500", "q500", false)), "Keep up to 500 bookmarks");
    EXPECT_EQ(snapshotText(), before);
    EXPECT_EQ(put(search("s499", "changed", false)), "(applied)");
}

// `ids` must be an array of 1 to 500 strings, even repeats of one id, and `action` must be remove
// or move. A move needs an existing group as parent. A selected entry inside another selected
// group travels with that group instead of moving on its own.
TEST_F(Bookmarks, BatchRemovesOrMovesTheSelection) {
    for (const json::object& entry :
         {group("g1", "One"), group("g2", "Two"), search("s1", "a", false, "g1"),
          search("s2", "b", false), search("s3", "c", false, "g2"), search("s4", "a", false)}) {
        ASSERT_EQ(put(entry), "(applied)") << json::serialize(entry);
    }
    json::array many;
    for (int i = 0; i < 501; ++i) {
        many.push_back("s2");
    }
    const struct {
        json::object args;
        const char* message;
    } refusals[] = {
        {{{"ids", json::array{}}, {"action", "remove"}}, "Select between 1 and 500 bookmarks"},
        {{{"ids", many}, {"action", "remove"}}, "Select between 1 and 500 bookmarks"},
        {{{"ids", json::array{"s2"}}, {"action", "copy"}}, "Select between 1 and 500 bookmarks"},
        {{{"ids", json::array{7}}, {"action", "remove"}}, "Select between 1 and 500 bookmarks"},
        {{{"ids", "s2"}, {"action", "remove"}}, "Select between 1 and 500 bookmarks"},
        {{{"ids", json::array{"s2", "gone"}}, {"action", "remove"}},
         "A selected bookmark no longer exists"},
        {{{"ids", json::array{"s2"}}, {"action", "move"}, {"parent", "s4"}},
         "Choose a bookmark group"},
        {{{"ids", json::array{"s2"}}, {"action", "move"}, {"parent", "gone"}},
         "Choose a bookmark group"},
        {{{"ids", json::array{"s4"}}, {"action", "move"}, {"parent", "g1"}},
         "Already bookmarked in this group"},
        {{{"ids", json::array{"g1"}}, {"action", "move"}, {"parent", "g1"}},
         "Bookmark groups cannot contain themselves or exceed 12 levels"},
    };
    for (const auto& c : refusals) {
        std::string before = snapshotText();
        EXPECT_EQ(batch(c.args), c.message) << json::serialize(c.args);
        EXPECT_EQ(snapshotText(), before);
    }
    // g2 and its s3 are selected: only g2 moves, s3 goes with it.
    EXPECT_EQ(batch({{"ids", json::array{"s3", "g2", "s2"}}, {"action", "move"}, {"parent", "g1"}}),
              "(applied)");
    EXPECT_EQ(order(), "g1 s1<g1 g2<g1 s2<g1 s3<g2 s4");
    // s2 is inside the selected g1: only g1 moves, to the end of the top level.
    EXPECT_EQ(batch({{"ids", json::array{"s2", "g1"}}, {"action", "move"}, {"parent", nullptr}}),
              "(applied)");
    EXPECT_EQ(order(), "s1<g1 g2<g1 s2<g1 s3<g2 s4 g1");
    // Removing g1 lifts s1, which equals s4 at the top level and is dropped.
    EXPECT_EQ(batch({{"ids", json::array{"g1", "s3"}}, {"action", "remove"}}), "(applied)");
    EXPECT_EQ(order(), "s4 g2 s2");
    // Index 1 is g2, now at the top level with a null parent.
    EXPECT_EQ(listed().at(1).at("parent"), nullptr);
}

// Unknown or non-string `op` values get one message, and a put with a missing or non-object
// `bookmark` is an invalid bookmark.
TEST_F(Bookmarks, OtherOperationsOfTheFamilyAreRefused) {
    EXPECT_EQ(errorMessage(change({{"op", "rename"}, {"id", "x"}})), "Unknown notebook operation");
    EXPECT_EQ(errorMessage(change({{"op", 5}})), "Unknown notebook operation");
    EXPECT_EQ(errorMessage(change({{"op", "put"}})), "Invalid bookmark");
    EXPECT_EQ(errorMessage(change({{"op", "put"}, {"bookmark", json::array{}}})),
              "Invalid bookmark");
}

TEST_F(Bookmarks, AVaultWithBookmarksReopens) {
    ASSERT_EQ(put(group("g1", "Work")), "(applied)");
    ASSERT_EQ(put(target("n1", "note", "item:alpha", "g1")), "(applied)");
    // A snapshot taken through the core opens in a new session, and the bookmark list comes back
    // with it.
    json::value snapshot = callCore(session, "snapshot");
    api::Session reopened;
    json::value opened =
        callCore(reopened, "open", json::object{{"snapshot", snapshot}, {"kind", "journal"}});
    EXPECT_FALSE(opened.as_object().contains("error")) << json::serialize(opened);
    EXPECT_EQ(callCore(reopened, "notebook.bookmarks").as_array().size(), 2u);
    // A stored list that breaks a rule does not open.
    snapshot.as_object()["notebook"].as_object()["bookmarks"].as_array().push_back(
        group("g2", " "));
    json::value refused =
        callCore(reopened, "open", json::object{{"snapshot", snapshot}, {"kind", "journal"}});
    ASSERT_TRUE(refused.as_object().contains("error"));
    EXPECT_EQ(refused.at("error").at("message"), "Name the bookmark group");
}

} // namespace
} // namespace wenlo::testing
