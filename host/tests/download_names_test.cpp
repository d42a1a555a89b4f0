/*
 * Tests how suggested download names become plain file names. download_file_name keeps only the
 * last path component, drops control characters and outer spaces, and falls back to download when
 * nothing is left. unique_file_name adds a counter before the last extension until the given
 * taken-check reports the name free.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lib/download_names.h"

namespace wenlo::host {
namespace {

TEST(DownloadFileName, KeepsAPlainNameInsideTheFolder) {
    // Slash and backslash both count as separators. A trailing separator, a dot-only name or blank
    // text leaves nothing, so the fallback is used. Only control bytes are dropped, so an escape
    // sequence keeps its printable tail.
    const std::pair<const char*, const char*> cases[] = {
        {"wenlo-journal-2026-12-15.csv", "wenlo-journal-2026-12-15.csv"},
        {"Notes from Ljubljana – ž.txt", "Notes from Ljubljana – ž.txt"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"a/b/", "download"},
        {"..", "download"},
        {".", "download"},
        {"", "download"},
        {"   ", "download"},
        {"  report .csv  ", "report .csv"},
        {"line\nbreak\t.csv", "linebreak.csv"},
        {"\x1b[31mred.txt", "[31mred.txt"},
    };
    for (const auto& [suggested, expected] : cases) {
        EXPECT_EQ(download_file_name(suggested), expected) << suggested;
    }
}

TEST(UniqueFileName, NumbersBeforeTheExtensionUntilFree) {
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    };
    // The counter starts at 1 and takes the lowest free number, so a gap is reused. For a name
    // that starts with a dot, or whose last dot is followed by a space, the counter goes at the
    // end.
    const Case cases[] = {
        {"journal.csv", {}, "journal.csv"},
        {"journal.csv", {"journal (1).csv"}, "journal.csv"},
        {"journal.csv", {"journal.csv"}, "journal (1).csv"},
        {"journal.csv", {"journal.csv", "journal (1).csv", "journal (2).csv"}, "journal (3).csv"},
        {"journal.csv", {"journal.csv", "journal (2).csv"}, "journal (1).csv"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (1).gz"},
        {"README", {"README"}, "README (1)"},
        {".hidden", {".hidden"}, ".hidden (1)"},
        {"v1.2 notes", {"v1.2 notes"}, "v1.2 notes (1)"},
    };
    for (const auto& c : cases) {
        // taken is a callback, so the search works against any store; here it reads the case's
        // set.
        const auto taken = [&c](const std::string& name) { return c.taken.contains(name); };
        EXPECT_EQ(unique_file_name(c.name, taken), c.expected) << c.name;
    }
}

} // namespace
} // namespace wenlo::host
