/*
 * Checks the text helpers that the entry point answers with no store open, comparing each raw
 * answer string exactly, so even the JSON formatting of results counts. The cases cover money and
 * number formatting, parsing of days, months, times and amounts of time, token handling with
 * offsets in UTF-16 units, quick-add parsing, and the error answer for bad arguments.
 */
#include "api/entry_point.hpp"
#include "api/session.hpp"

#include <gtest/gtest.h>

namespace wenlo::api {
namespace {

// A fresh Session that is never opened, so each method here must answer without a store; the raw
// answer text is returned as is.
std::string ask(std::string_view method, std::string_view args) {
    Session session;
    return call(session, method, args);
}

// Money parses to cents: "1.234,56 €" gives 123456 and the number 12.5 gives 1250. addMonths from
// 2026-01-31 clamps to 2026-02-28. "fri" on Friday 2026-03-06 gives the next week's 2026-03-13,
// not today. "29. 2." near 2027-06-01 picks the leap day 2028-02-29. "dec" in March 2026 gives the
// past December.
TEST(TextMethods, AnswerThroughTheEntryPoint) {
    const struct {
        const char* method;
        const char* args;
        const char* result;
    } cases[] = {
        {"parseMoney", R"({"text":"1.234,56 €"})", "123456"},
        {"parseMoney", R"({"text":12.5})", "1250"},
        {"parseMoney", R"({"text":"0.123"})", "null"},
        {"moneyText", R"({"cents":-123456,"whole":true})",
         "\"\u2212"
         "1.234 \u20AC\""},
        {"moneyText", R"({"cents":500,"sign":true,"noSymbol":true})", "\"+5,00\""},
        {"numberText", R"({"value":1234.5,"decimals":2})", "\"1.234,50\""},
        {"parseDay", R"({"text":"fri","today":"2026-03-06"})", "\"2026-03-13\""},
        {"parseDay", R"({"text":"29. 2.","today":"2026-03-04","near":"2027-06-01"})",
         "\"2028-02-29\""},
        {"parseMonth", R"({"text":"dec","today":"2026-03-04"})", "\"2025-12\""},
        {"parseTime", R"({"text":"17h"})", "\"17:00\""},
        {"parseAmountOfTime", R"({"text":"1,5 h"})", "90"},
        {"parseAmountOfTime", R"({"text":"1,5 h later"})", "null"},
        {"addMonths", R"({"day":"2026-01-31","months":1})", "\"2026-02-28\""},
        {"dayLabel", R"({"day":"2026-03-05","time":"09:00","reference":"2026-03-04"})",
         "\"Tomorrow 09:00\""},
        {"dayRange", R"({"from":"2026-02-03","to":"2026-02-05","reference":"2026-03-04"})",
         "\"3.\u2013"
         "5. 2.\""},
        {"linkAddress", R"j({"address":"javascript:alert(1)"})j", "null"},
        {"inlineTokens", R"({"text":"**Hi** @Ana"})",
         R"([{"t":"strong","c":[{"t":"text","v":"Hi"}]},{"t":"text","v":" "},)"
         R"({"t":"mention","handle":"ana","key":"person:ana"}])"},
        {"rewriteToken", R"({"text":"@ana and @Ana-","kind":"mention","old":"ana","new":"ana-n"})",
         "\"@ana-n and @ana-n\""},
    };
    // On a mismatch, the method and its arguments are reported.
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.method, c.args), c.result) << c.method << " " << c.args;
    }
}

// The emoji counts 2 units, "č" 1 and the space 1, so the mention starts at 4 and ends at 8.
TEST(TextMethods, CountOffsetsInUtf16Units) {
    // The emoji takes two UTF-16 units, "č" one.
    EXPECT_EQ(
        ask("scanReferences", R"({"text":"😀č @ana"})"),
        R"([{"kind":"mention","raw":"@ana","key":"person:ana","target":"ana","start":4,"end":8}])");
    // Units 7 to 15 cover "tomorrow": 2 for the emoji plus " buy " makes 7.
    EXPECT_EQ(ask("unparse", R"({"text":"😀 buy tomorrow","chip":{"start":7,"end":15}})"),
              R"("😀 buy \"tomorrow\"")");
    // Units 4 to 8 cover "Žala", which is replaced by the inserted text.
    EXPECT_EQ(
        ask("acceptSuggestion",
            R"({"text":"ask Žala, please","suggestion":{"start":4,"end":8,"insert":"@zala"}})"),
        R"("ask @zala, please")");
    // Half an emoji is no position.
    EXPECT_NE(ask("unparse", R"({"text":"😀 x","chip":{"start":1,"end":3}})").find("\"error\""),
              std::string::npos);
}

// Quick add parses with no store open. The unknown #home stays in the title, while "tomorrow" and
// "9:00" become chips, taken out of the title, and fill day and time. Duration is 30 though the
// text gives none, and people is empty.
TEST(TextMethods, QuickAddWorksWithoutAStore) {
    EXPECT_EQ(ask("parseQuick", R"({"text":"Call Ana #home tomorrow 9:00","today":"2026-03-04"})"),
              R"({"kind":"todo","title":"Call Ana #home","people":[],"chips":[)"
              R"({"kind":"unknown-tag","start":9,"end":14,"raw":"#home","value":"home"},)"
              R"({"kind":"day","start":15,"end":23,"raw":"tomorrow","value":"2026-03-05"},)"
              R"({"kind":"time","start":24,"end":28,"raw":"9:00","value":"09:00"}],)"
              R"("day":"2026-03-05","time":"09:00","duration":30})");
}

// Each must fail: an unreadable today, a non-string text, string cents, a fractional or huge day
// count, a chip past the end of the text, and a rewrite kind that is not supported.
TEST(TextMethods, RefuseBadArguments) {
    for (const auto& [method, args] : std::initializer_list<std::pair<const char*, const char*>>{
             {"parseDay", R"({"text":"fri","today":"someday"})"},
             {"parseDay", R"({"text":7,"today":"2026-03-04"})"},
             {"moneyText", R"({"cents":"12"})"},
             {"addDays", R"({"value":"2026-01-01","days":1.5})"},
             {"addDays", R"({"value":"2026-01-01","days":1e300})"},
             {"unparse", R"({"text":"abc","chip":{"start":2,"end":9}})"},
             {"rewriteToken", R"({"text":"a","kind":"page","old":"a","new":"b"})"},
         }) {
        // Only the presence of an error is checked here, not its message.
        EXPECT_NE(ask(method, args).find("\"error\""), std::string::npos) << method << " " << args;
    }
}

} // namespace
} // namespace wenlo::api
