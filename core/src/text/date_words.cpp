/*
 * Maps weekday and month numbers to English names, and lower-case English and Slovenian words back
 * to numbers. Weekdays run from 0 for Sunday to 6 for Saturday, and months from 1 to 12; the name
 * functions index their arrays with these numbers.
 */
#include "text/date_words.hpp"

#include <array>
#include <utility>

namespace wenlo::text {
namespace {

constexpr std::array<std::string_view, 7> shortWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                           "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> fullWeekdays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> fullMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Entries are lower case because the parsers lower-case input before looking up words; several
// spellings map to each day.
constexpr std::pair<std::string_view, int> weekdayWords[] = {
    {"sun", 0},
    {"sunday", 0},
    {"ned", 0},
    {"nedelja", 0},
    {"mon", 1},
    {"monday", 1},
    {"pon", 1},
    {"ponedeljek", 1},
    {"tue", 2},
    {"tues", 2},
    {"tuesday", 2},
    {"tor", 2},
    {"torek", 2},
    {"wed", 3},
    {"wednesday", 3},
    {"sre", 3},
    {"sreda", 3},
    {"thu", 4},
    {"thur", 4},
    {"thurs", 4},
    {"thursday", 4},
    {"\xC4\x8D"
     "et",
     4},
    {"cet", 4},
    {"\xC4\x8D"
     "etrtek",
     4},
    {"cetrtek", 4},
    {"fri", 5},
    {"friday", 5},
    {"pet", 5},
    {"petek", 5},
    {"sat", 6},
    {"saturday", 6},
    {"sob", 6},
    {"sobota", 6},
};

// Also lower case; months are numbered from 1 as parseMonth expects.
constexpr std::pair<std::string_view, int> monthWords[] = {
    {"jan", 1},       {"january", 1},   {"januar", 1},   {"feb", 2},       {"february", 2},
    {"februar", 2},   {"mar", 3},       {"march", 3},    {"marec", 3},     {"apr", 4},
    {"april", 4},     {"may", 5},       {"maj", 5},      {"jun", 6},       {"june", 6},
    {"junij", 6},     {"jul", 7},       {"july", 7},     {"julij", 7},     {"aug", 8},
    {"august", 8},    {"avg", 8},       {"avgust", 8},   {"sep", 9},       {"sept", 9},
    {"september", 9}, {"oct", 10},      {"october", 10}, {"okt", 10},      {"oktober", 10},
    {"nov", 11},      {"november", 11}, {"dec", 12},     {"december", 12},
};

// A linear scan that returns the first entry whose name equals the word exactly.
template <typename Table> std::optional<int> lookUp(const Table& table, std::string_view word) {
    for (const auto& [name, value] : table) {
        if (name == word) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view shortWeekdayName(int weekday) {
    // at() throws std::out_of_range for a weekday outside 0 to 6.
    return shortWeekdays.at(weekday);
}
std::string_view fullWeekdayName(int weekday) {
    return fullWeekdays.at(weekday);
}
std::string_view shortMonthName(int month) {
    // Months are numbered from 1, so the index is month - 1; 0 or 13 throws std::out_of_range.
    return shortMonths.at(month - 1);
}
std::string_view fullMonthName(int month) {
    return fullMonths.at(month - 1);
}

// Nothing for a word not in the table, including any word with capitals.
std::optional<int> weekdayOfWord(std::string_view word) {
    return lookUp(weekdayWords, word);
}
std::optional<int> monthOfWord(std::string_view word) {
    return lookUp(monthWords, word);
}

} // namespace wenlo::text
