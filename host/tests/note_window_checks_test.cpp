/*
 * Tests check_new_window, which decides whether a caller may open a note window. It checks the
 * caller's label and page origin, then the token's format, then the count of open note windows in
 * a shared NoteWindows, and on success returns a new number. The last test calls it from 32
 * threads at once to show that grants stay distinct and within the limit.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "lib/note_window_checks.h"

namespace wenlo::host {
namespace {

constexpr const char* kToken = "123e4567-e89b-12d3-a456-426614174000";
constexpr const char* kApp = "wenlo://localhost/index.html";

// Refusals come in a fixed order. A wrong label or a non-application origin gives kNoteRefusal
// even with a bad token, and a good caller with a bad token gives kInvalidCapability. Refused
// calls leave the open count at zero.
TEST(NoteWindowChecks, RunInTheirOrder) {
    NoteWindows notes;
    // A foreign caller is refused before its token is looked at.
    EXPECT_EQ(check_new_window(notes, "main", "wenlo-asset://localhost/a.html", "bad").refusal,
              kNoteRefusal);
    EXPECT_EQ(check_new_window(notes, "other", kApp, "bad").refusal, kNoteRefusal);
    EXPECT_EQ(check_new_window(notes, "main", "blob:wenlo://localhost/x", kToken).refusal,
              kNoteRefusal);
    EXPECT_EQ(check_new_window(notes, "main", kApp, "bad").refusal, kInvalidCapability);
    EXPECT_EQ(
        check_new_window(notes, "note-3", "http://wenlo.localhost/", std::string(35, 'a')).refusal,
        kInvalidCapability);
    EXPECT_EQ(notes.open(), 0);
}

TEST(NoteWindowChecks, NumberWindowsAndStopAtEight) {
    NoteWindows notes;
    for (std::uint64_t n = 0; n < 8; ++n) {
        // Grants are numbered from zero in call order, and a note window may itself open another.
        const auto grant = check_new_window(notes, n == 0 ? "main" : "note-0", kApp, kToken);
        ASSERT_TRUE(grant.granted);
        EXPECT_EQ(grant.number, n);
    }
    // The ninth request is refused while eight windows are open.
    EXPECT_EQ(check_new_window(notes, "main", kApp, kToken).refusal, kNoteLimit);
    notes.release(); // one closes: the next opens with a fresh number
    const auto grant = check_new_window(notes, "main", kApp, kToken);
    ASSERT_TRUE(grant.granted);
    EXPECT_EQ(grant.number, 8u);
}

TEST(NoteWindowChecks, CallsArrivingTogetherNeitherCollideNorExceedTheLimit) {
    NoteWindows notes;
    std::vector<NoteWindowGrant> grants(32);
    std::vector<std::thread> threads;
    for (auto& grant : grants) {
        threads.emplace_back(
            [&notes, &grant] { grant = check_new_window(notes, "main", kApp, kToken); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<std::uint64_t> numbers;
    for (const auto& grant : grants) {
        if (grant.granted) {
            numbers.push_back(grant.number);
        } else {
            EXPECT_EQ(grant.refusal, kNoteLimit);
        }
    }
    // Thread order is unpredictable, so the numbers are sorted first. Getting exactly 0 to 7 means
    // no duplicates, no gaps and no ninth grant.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace wenlo::host
