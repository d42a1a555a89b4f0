// The platform's text services agree with what the rest of the core expects of them, in both
// builds (ICU natively, the web platform in WebAssembly).
#include "text/text_services.hpp"

#include <gtest/gtest.h>

namespace wenlo::text {
namespace {

TEST(TextServices, DecomposesAndLowerCases) {
    EXPECT_EQ(services().decompose("č"), "c\xcc\x8c");
    EXPECT_EQ(services().lowerCase("ŽAN ĐURO Σ"), "žan đuro σ");
}

TEST(TextServices, CollatesSlovenian) {
    EXPECT_LT(services().collate("cesta", "čaj"), 0);  // č after c
    EXPECT_LT(services().collate("čaj", "dan"), 0);
    EXPECT_LT(services().collate("zebra", "žaba"), 0);
    EXPECT_EQ(services().collate("ana", "ana"), 0);
}

TEST(TextServices, LetterAndSpaceClasses) {
    EXPECT_TRUE(services().isLetter(U'ž'));
    EXPECT_TRUE(services().isLetter(U'Ж'));
    EXPECT_FALSE(services().isLetter(U'7'));
    EXPECT_TRUE(services().isSpace(0x00A0));
    EXPECT_TRUE(services().isSpace(0x3000));
    EXPECT_FALSE(services().isSpace(U'x'));
}

TEST(TextServices, RegexWithUnicodeClassesAndLookBehind) {
    auto match = services().regexFind("(?<![\\p{L}\\d])DŠ(?![\\p{L}\\d])\\s*(\\d+)", "i",
                                      "davčna: dš 123 in ždš 45");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->groups.at(1), "123");
    EXPECT_EQ(match->start, std::string("davčna: ").size());
    EXPECT_FALSE(regexTest("^\\d+$", "", "١٢٣"));  // \d means ASCII digits on both platforms
    auto later = services().regexFind("a(b)?", "", "xaab", 2);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->start, 2u);
    EXPECT_EQ(later->groups.at(1), "b");
    auto unmatched = services().regexFind("a(b)?", "", "a");
    ASSERT_TRUE(unmatched);
    EXPECT_FALSE(unmatched->groups.at(1).has_value());
    EXPECT_THROW(services().regexFind("(", "", "x"), std::invalid_argument);
}

TEST(TextServices, RandomBytesDiffer) {
    std::uint8_t a[16] = {}, b[16] = {};
    ASSERT_TRUE(services().randomBytes(a, sizeof a));
    ASSERT_TRUE(services().randomBytes(b, sizeof b));
    EXPECT_NE(std::string(a, a + 16), std::string(b, b + 16));
}

}  // namespace
}  // namespace wenlo::text

namespace wenlo::text {
namespace {

TEST(TextServices, MalformedBytesReadAsReplacementCharacters) {
    EXPECT_EQ(services().lowerCase("A\xF0\x9F]]"), "a\xEF\xBF\xBD]]");
    EXPECT_EQ(services().decompose("\xC3"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace wenlo::text
