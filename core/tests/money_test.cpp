/*
 * Tests the money helpers. parseMoney reads typed amounts and plain numbers into whole cents.
 * moneyText and numberText write values as grouped text with a decimal comma. A last test checks
 * that each written amount parses back to the cents it came from.
 */
#include "text/money.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace wenlo::text {
namespace {

// The cases cover both separator orders, the rule that a point followed by exactly three digits
// groups thousands, signs, stray spaces and the exact limit 9007199254740991, which is 2^53−1, the
// largest integer a double holds exactly.
TEST(ParseMoney, ReadsTypedAmounts) {
    const struct {
        const char* input;
        // An empty optional means the text must be rejected rather than read as zero.
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"1.234,56", 123456},
        {"1,234.56", 123456},
        {"1.234", 123400},       // a group of three after the point
        {"0.123", std::nullopt}, // three decimals after a zero
        {"12.5", 1250},
        {"-3,5 €", -350},
        {"1.2.3", 12300}, // every point groups
        {"12,345", std::nullopt},
        {"\xE2\x88\x92"
         "5,00",
         -500}, // U+2212 minus
        {"1\xC2\xA0"
         "234,56\xC2\xA0\xE2\x82\xAC",
         123456},
        {"  7 ", 700},
        {",5", 50},
        {"5,", 500},
        {".5", 50},
        {"0.50", 50},
        {"", std::nullopt},
        {"€", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.234,5.6", std::nullopt},
        {"12a", std::nullopt},
        {"+5", std::nullopt},
        {"--5", std::nullopt},
        {"1,234.567", std::nullopt},
        {"90071992547409,91", 9007199254740991},
        {"90071992547409,92", std::nullopt}, // beyond what is kept exactly
        {"123456789012345678901234567890", std::nullopt},
        {"\xFF\xFE", std::nullopt},
    };
    for (const auto& c : cases) {
        // Printing the input makes a failing case easy to find among the rows.
        EXPECT_EQ(parseMoney(std::string_view(c.input)), c.cents) << c.input;
    }
}

TEST(ParseMoney, TakesNumbersAsEuros) {
    // Numbers are taken as euros, so 12.5 becomes 1250 cents.
    EXPECT_EQ(parseMoney(12.5), 1250);
    // A tenth of a cent rounds to 0, and no negative value survives.
    EXPECT_EQ(parseMoney(-0.001), 0);
    // 19.99 times 100 is slightly below 1999 in binary, so the expected 1999 shows the conversion
    // rounds rather than truncates.
    EXPECT_EQ(parseMoney(19.99), 1999);
    EXPECT_EQ(parseMoney(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(parseMoney(std::numeric_limits<double>::infinity()), std::nullopt);
    // 1e300 euros is far outside any cent count that can be kept, so it is refused like NaN and
    // infinity.
    EXPECT_EQ(parseMoney(1e300), std::nullopt);
}

TEST(MoneyText, WritesEuroAmounts) {
    const struct {
        // Cents are a double here so fractional inputs test rounding: 99.6 becomes 100 cents,
        // shown as "1,00", and −0.4 rounds to zero and loses its minus.
        double cents;
        MoneyTextOptions options;
        const char* text;
    } cases[] = {
        {123456, {}, "1.234,56 \xE2\x82\xAC"},
        {-5,
         {},
         "\xE2\x88\x92"
         "0,05 \xE2\x82\xAC"},
        {-123456,
         {},
         "\xE2\x88\x92"
         "1.234,56 \xE2\x82\xAC"},
        {-123456,
         {.whole = true},
         "\xE2\x88\x92"
         "1.234 \xE2\x82\xAC"},
        {500, {.sign = true}, "+5,00 \xE2\x82\xAC"},
        {0, {.sign = true}, "0,00 \xE2\x82\xAC"},
        {-0.4, {}, "0,00 \xE2\x82\xAC"},
        {99.6, {.noSymbol = true}, "1,00"},
        {100000000, {.noSymbol = true}, "1.000.000,00"},
        {12345, {.whole = true, .noSymbol = true}, "123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moneyText(c.cents, c.options), c.text) << c.cents;
    }
    // NaN has no amount to write, so the result is an empty string.
    EXPECT_EQ(moneyText(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST(NumberText, GroupsWithDecimalComma) {
    EXPECT_EQ(numberText(1234567), "1.234.567");
    // The second argument is the number of decimals, which are padded with zeros, as in
    // "1.234,50".
    EXPECT_EQ(numberText(1234.5, 2), "1.234,50");
    EXPECT_EQ(numberText(-0.25, 1), "\xE2\x88\x92"
                                    "0,2");
    EXPECT_EQ(numberText(-0.001, 2), "0,00");
    // Rounding 999.999 to two places carries into a new thousands group.
    EXPECT_EQ(numberText(999.999, 2), "1.000,00");
    // A negative decimal count writes no decimals at all.
    EXPECT_EQ(numberText(12, -3), "12");
}

TEST(MoneyText, RoundTripsThroughParseMoney) {
    // Only whole cents are used, so the comparison checks the text form alone, including the minus
    // sign and grouping that moneyText writes.
    for (double cents : {0.0, 5.0, -5.0, 123456.0, -98765432.0, 100.0}) {
        EXPECT_EQ(parseMoney(moneyText(cents)), static_cast<std::int64_t>(cents)) << cents;
    }
}

} // namespace
} // namespace wenlo::text
