/*
 * Tests the store's name and id helpers with tables of inputs and expected outputs. These cover
 * normalising names, building slugs, making time-ordered tokens, checking record ids and their
 * parts, and the body tag of a text.
 */
#include "store/ids.hpp"
#include "store/names.hpp"

#include <gtest/gtest.h>

namespace wenlo::store {
namespace {

// Normalising lowercases the name, folds letters with marks to plain ASCII and trims it. A tab or
// no-break space becomes a single space, and "Straße" shows that one letter may become two.
TEST(Names, Normalisation) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"  Žan   Đuro ", "zan duro"},  {"Łódź", "lodz"},           {"Straße", "strasse"},
        {"Ø\tø\u00a0x", "o o x"},      {"ČŠŽ čšž", "csz csz"},      {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeName(c.input), c.expected) << c.input;
    }
}

// Runs of punctuation and spaces become one hyphen with none at the ends, and a name with nothing
// left becomes "untitled". The max of 4 cuts "abc def" to "abc".
TEST(Names, Slugify) {
    struct Case {
        const char* input;
        std::size_t max;
        const char* expected;
    } cases[] = {
        {"Žan & Đuro", 60, "zan-duro"},
        {"?!…", 60, "untitled"},
        {"Hello,  World!", 60, "hello-world"},
        {"abc def", 4, "abc"},
        {"--Čaj--", 60, "caj"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slugify(c.input, c.max), c.expected) << c.input;
    }
}

TEST(Ids, TokensSortByTimeAndUseTheAlphabet) {
    const std::uint8_t zeros[10] = {};
    const std::uint8_t ones[10] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(tokenOf(0, zeros), std::string(26, '0'));
    // The first 10 characters hold the time: 32 is "10" in base 32. The 80 random bits, all ones,
    // fill 16 characters of 'z'.
    EXPECT_EQ(tokenOf(32, ones), "0000000010zzzzzzzzzzzzzzzz");
    std::string token = makeToken();
    EXPECT_EQ(token.size(), 26u);
    // The alphabet has no i, l, o or u.
    EXPECT_EQ(token.find_first_not_of("0123456789abcdefghjkmnpqrstvwxyz"), std::string::npos);
    // The time comes first, so a later time sorts after an earlier one whatever its random bytes.
    EXPECT_LT(tokenOf(1000, ones), tokenOf(1001, zeros));
}

TEST(Ids, RecordIdsAndTypes) {
    // A record id is a lowercase type, a colon and a non-empty tail with no spaces. The tail may
    // hold at most 200 characters, as the 201-character case shows.
    EXPECT_TRUE(isRecordId("note:2026-10-19"));
    EXPECT_TRUE(isRecordId("person:me"));
    EXPECT_FALSE(isRecordId("Person:me"));
    EXPECT_FALSE(isRecordId("person:"));
    EXPECT_FALSE(isRecordId("person:a b"));
    EXPECT_FALSE(isRecordId("person:a\u00a0b"));
    EXPECT_TRUE(isRecordId("note:" + std::string(200, 'x')));
    EXPECT_FALSE(isRecordId("note:" + std::string(201, 'x')));
    EXPECT_EQ(typeOfId("todo:abc"), "item");
    EXPECT_EQ(typeOfId("folder:x"), "folder");
    // Only the first colon splits, so the tail keeps any later colons.
    EXPECT_EQ(idTail("folder:a:b"), "a:b");
}

TEST(Ids, BodyTagIsTheGitBlobId) {
    EXPECT_EQ(bodyTag(""), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");
    EXPECT_EQ(bodyTag("hello\n"), "ce013625030ba8dba906f756967f9e9ca394464a");
}

}  // namespace
}  // namespace wenlo::store
