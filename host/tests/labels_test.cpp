/*
 * Tests the label and token rules for windows. A local app window label is exactly main, or note-
 * followed by one or more ASCII digits; note labels are the note- subset, and note_window_label
 * builds one from a number. A window token is any 36 characters drawn from hex digits and hyphens.
 */
#include <gtest/gtest.h>

#include "lib/labels.h"

namespace wenlo::host {
namespace {

TEST(LocalAppWindowLabel, FollowsTheRule) {
    // Only ASCII digits count. A non-ASCII digit, a sign, a second hyphen, surrounding spaces or a
    // change of case all fail.
    const std::pair<const char*, bool> cases[] = {
        {"main", true},        {"note-0", true},   {"note-7", true},
        {"note-123456", true}, {"note-", false},   {"note-1a", false},
        {"note-a", false},     {"note--1", false}, {"note-1 ", false},
        {" note-1", false},    {"Note-1", false},  {"MAIN", false},
        {"main2", false},      {"", false},        {"note-٣", false},
        {"note-+1", false},    {"notes-1", false}, {"automation-0", false},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(is_local_app_window_label(label), expected) << label;
    }
}

TEST(NoteWindowLabel, CountsOnlyNoteLabels) {
    EXPECT_TRUE(is_note_window_label("note-0"));
    EXPECT_TRUE(is_note_window_label("note-42"));
    EXPECT_FALSE(is_note_window_label("main"));
    EXPECT_FALSE(is_note_window_label("note-"));
    EXPECT_FALSE(is_note_window_label("note-x"));
    EXPECT_EQ(note_window_label(0), "note-0");
    EXPECT_EQ(note_window_label(12), "note-12");
    // The largest 64-bit number still gives a valid label, so numbering cannot produce a name the
    // rule refuses.
    EXPECT_TRUE(is_local_app_window_label(note_window_label(18446744073709551615ull)));
}

TEST(WindowToken, HasTheFormat) {
    // Hex digits may be either case. A space or a byte outside ASCII fails even at the right
    // length.
    const std::pair<std::string, bool> cases[] = {
        {"123e4567-e89b-12d3-a456-426614174000", true},
        {"123E4567-E89B-12D3-A456-426614174000", true},
        {"0123456789abcdef0123456789abcdef0123", true},   // 36 hex digits, no hyphens
        {"------------------------------------", true},   // only length and alphabet count
        {"123e4567-e89b-12d3-a456-42661417400", false},   // 35
        {"123e4567-e89b-12d3-a456-4266141740000", false}, // 37
        {"123e4567-e89b-12d3-a456-42661417400g", false},  // g
        {"123e4567 e89b-12d3-a456-426614174000", false},
        {"123e4567-e89b-12d3-a456-42661417400\xc3", false},
        {"", false},
    };
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(is_valid_window_token(token), expected) << token;
    }
}

} // namespace
} // namespace wenlo::host
