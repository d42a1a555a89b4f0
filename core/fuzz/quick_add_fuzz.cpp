// Quick-add phrases and the day, month and time parsers on arbitrary bytes.
#include "fuzz_check.hpp"
#include "text/date_formats.hpp"
#include "text/date_parsing.hpp"
#include "text/dates.hpp"
#include "text/quick_add.hpp"

#include <string_view>

namespace {

using wenlo::fuzz::check;

// Resolves just the tag "home", the handle "ana" and the name "Ana", so inputs that contain them
// reach the paths where a directory lookup succeeds.
class Directory : public wenlo::text::QuickAddDirectory {
public:
    std::optional<std::string> tagOwner(std::string_view tag) const override {
        return tag == "home" ? std::optional<std::string>("place:home") : std::nullopt;
    }
    std::optional<std::string> handleOwner(std::string_view handle) const override {
        return handle == "ana" ? std::optional<std::string>("person:ana") : std::nullopt;
    }
    std::optional<Person> personNamed(std::string_view word) const override {
        return word == "Ana" ? std::optional<Person>(Person{"person:ana", "Ana", "ana"})
                             : std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wenlo::text;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view today = "2026-03-04";
    const Directory directory;
    // A fixed day makes the same input give the same result on every run.
    const QuickParse result = parseQuick(text, today, &directory);
    check(result.title.size() <= text.size(), "the title comes from the text");
    for (const QuickChip& chip : result.chips) {
        check(chip.start <= chip.end && chip.end <= text.size() &&
                  text.substr(chip.start, chip.end - chip.start) == chip.raw,
              "a chip covers its raw text");
        // Every chip the parser reports must be removable again with unparse.
        check(unparse(text, chip).has_value(), "every chip can be unparsed");
    }
    // Both the day and the deadline, when present, must be valid calendar days.
    for (const std::optional<std::string>& day : {result.day, result.deadline}) {
        check(!day || isValidDay(*day), "days are real dates");
    }
    if (result.suggestion) {
        check(acceptSuggestion(text, *result.suggestion).has_value(),
              "a suggestion can be accepted");
    }
    // The whole input is also tried directly as a day and as a time.
    const std::optional<std::string> day = parseDay(text, today, "2026-12-31");
    check(!day || isValidDay(*day), "a parsed day is a real date");
    const std::optional<std::string> time = parseTime(text);
    check(!time || minutesOf(*time).has_value(), "a parsed time is a time of day");
    // This call and the formatting calls below are unchecked; they must only return without
    // aborting.
    parseMonth(text, today);
    parseHours(text);
    // The formats take days from stored records; whatever they are given must not break them.
    shortDate(text, today);
    // Runs with no second argument, the nullopt case.
    weekdayDate(text, std::nullopt);
    relativeShort(text, today);
    dayLabel(text, text, today);
    monthLabel(text, today);
    dayAndMonth(text);
    longDate(text);
    dayRange(text, today, today);
    addMonths(text, 1);
    weekStart(text);
    return 0;
}
