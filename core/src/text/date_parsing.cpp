/*
 * Parses typed phrases into fixed forms: days as "YYYY-MM-DD", months as "YYYY-MM", times through
 * timeOf and amounts of time as minutes. Day and month phrases are normalised by phraseOf, then
 * tried against fixed words, weekday and month tables, "+N" offsets, ISO forms and dotted
 * day-month numbers in a fixed order, so the first form that matches decides the result. The
 * cursor helpers share a position they advance only on success. quickAddDay feeds leading words of
 * a quick-add entry to parseDay and reports how many words it used.
 */
#include "text/date_parsing.hpp"

#include "text/ascii.hpp"

#include "store/names.hpp"
#include "text/date_words.hpp"
#include "text/dates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wenlo::text {
namespace {

// Reads `min` to `max` digits at `pos`, advancing it.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t min,
                              std::size_t max) {
    // Reading stops at `max` digits; a digit right after that rejects the number, so "123" with
    // max 2 fails instead of giving 12.
    std::size_t end = pos;
    while (end < text.size() && end - pos < max && isDigit(text[end])) {
        ++end;
    }
    if (end - pos < min || (end < text.size() && isDigit(text[end]))) {
        return std::nullopt;
    }
    // Callers here ask for at most four digits, so `value` stays small.
    int value = 0;
    for (std::size_t i = pos; i < end; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    pos = end;
    return value;
}

bool skip(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool skipBlanks(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // Only ' ' counts; phrases reaching this have their white space already collapsed to single
    // blanks.
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos > start;
}

// Trimmed, lower-cased, white space collapsed to single blanks.
std::string phraseOf(std::string_view text) {
    return store::collapseSpace(lowerCase(text));
}

// "D.M", "D. M.", "D.M. YYYY", "1. 11. 2026": day, month and perhaps year.
struct DayMonthYear {
    int day = 0;
    int month = 0;
    std::optional<int> year;
};

// Traces: "1. 11. 2026" reads day 1, month 11, year 2026; "1.11" and "1.11." end after the month
// and have no year; "1.11 2026" takes the year after the blank; "1.11.2026" takes it after the
// point.
std::optional<DayMonthYear> readDayMonth(std::string_view text) {
    std::size_t pos = 0;
    const auto day = readNumber(text, pos, 1, 2);
    if (!day || !skip(text, pos, '.')) {
        return std::nullopt;
    }
    skipBlanks(text, pos);
    const auto month = readNumber(text, pos, 1, 2);
    if (!month) {
        return std::nullopt;
    }
    const bool point = skip(text, pos, '.');
    const bool blanks = skipBlanks(text, pos);
    // Blanks at the end without a year after them reject the phrase.
    if (pos == text.size() && !blanks) {
        return DayMonthYear{*day, *month, std::nullopt};
    }
    const auto year = (point || blanks) ? readNumber(text, pos, 4, 4) : std::nullopt;
    if (!year || pos != text.size()) {
        return std::nullopt;
    }
    return DayMonthYear{*day, *month, *year};
}

std::optional<std::string> validDay(int year, int month, int day) {
    // The range check comes first so makeDay only sees real dates; 31 April is refused because it
    // exceeds daysInMonth.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return makeDay(year, month, day);
}

std::optional<std::string> dayWithoutYear(int day, int month, std::string_view today,
                                          std::optional<std::string_view> near) {
    // `near` must pass toMillis; only its first ten characters give its year.
    const std::optional<CivilDay> nearDay =
        near && toMillis(*near) ? readDay(near->substr(0, 10)) : std::nullopt;
    if (nearDay) {
        std::optional<std::string> best;
        std::int64_t bestDistance = 0;
        // Tries near's year, the year before and the year after, keeping the smallest distance. A
        // tie keeps the earlier candidate in this order. Example: near 2027-01-03 and "28.12."
        // give 2026-12-28, 6 days off, instead of 2027-12-28.
        for (int year : {nearDay->year, nearDay->year - 1, nearDay->year + 1}) {
            const std::optional<std::string> candidate = validDay(year, month, day);
            if (!candidate) {
                continue;
            }
            const std::int64_t distance = std::llabs(*daysBetween(*near, *candidate));
            if (!best || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        // Nothing when the day and month make no valid date in any of the three years.
        return best;
    }
    // Without `near`, this year is used unless the date is already past; then next year. Both
    // strings have the "YYYY-MM-DD" layout, so string order is day order. Example: today
    // 2026-11-05 and "1.11." give 2027-11-01; today itself stays in this year.
    const int year = readDay(today)->year;
    const std::optional<std::string> thisYear = validDay(year, month, day);
    if (thisYear && *thisYear < today) {
        return validDay(year + 1, month, day);
    }
    return thisYear;
}

// "+3d", "+ 2 w": days or weeks from today.
std::optional<std::string> plusDays(std::string_view text, std::string_view today) {
    std::size_t pos = 0;
    if (!skip(text, pos, '+')) {
        return std::nullopt;
    }
    const auto count = readNumber(text, pos, 1, 3);
    skipBlanks(text, pos);
    // Up to three digits, optional blanks, then a single final 'd' or 'w'. Example: "+2 w" gives
    // today plus 14 days; "+3" alone lacks the unit and fails. The length check comes before
    // text[pos] is read, so that read stays in range.
    if (!count || pos + 1 != text.size() || (text[pos] != 'd' && text[pos] != 'w')) {
        return std::nullopt;
    }
    return addDays(today, text[pos] == 'w' ? *count * 7 : *count);
}

std::optional<std::string> nextWeekday(std::string_view today, int target) {
    const int current = *weekday(today);
    // The step is always 1 to 7, never 0, so the weekday of today means a week later. With 0 for
    // Sunday, as in the word tables: today Wednesday (3) and target Friday (5) give (5 - 3 + 6) %
    // 7 + 1 = 2.
    const int ahead = (target - current + 6) % 7 + 1;
    return addDays(today, ahead);
}

bool isAnyOf(std::string_view word, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), word) != choices.end();
}

// A number with an optional decimal comma or point, and the rest of the word after it.
std::optional<double> leadingNumber(std::string_view word, std::string_view& rest) {
    std::size_t pos = 0;
    // At most nine whole digits; a tenth digit rejects the word, which keeps the strtod input
    // short.
    while (pos < word.size() && isDigit(word[pos]) && pos < 9) {
        ++pos;
    }
    if (pos == 0 || (pos < word.size() && isDigit(word[pos]))) {
        return std::nullopt;
    }
    std::string number(word.substr(0, pos));
    // The separator counts only when a digit follows, so in "2." the point stays in `rest`. At
    // most nine fraction digits are taken, and a tenth rejects the word.
    if (pos + 1 < word.size() && (word[pos] == ',' || word[pos] == '.') && isDigit(word[pos + 1])) {
        std::size_t end = pos + 1;
        while (end < word.size() && isDigit(word[end]) && end - pos <= 9) {
            ++end;
        }
        if (end < word.size() && isDigit(word[end])) {
            return std::nullopt;
        }
        // A comma is rewritten as '.' before strtod reads the number.
        number += '.';
        number += word.substr(pos + 1, end - pos - 1);
        pos = end;
    }
    rest = word.substr(pos);
    return std::strtod(number.c_str(), nullptr);
}

// Minutes per unit word, or nothing when the word is no unit.
std::optional<int> minutesPerUnit(std::string_view unit, bool attached) {
    // A unit attached to the number may only be a short form ("90min", "2d"); the spelled-out
    // words count only as a separate word. "m" means minutes here.
    const bool known = attached ? isAnyOf(unit, {"h", "m", "min", "d"})
                                : isAnyOf(unit, {"h", "m", "min", "mins", "minutes", "hour",
                                                 "hours", "ur", "d", "day", "days"});
    if (!known) {
        return std::nullopt;
    }
    // `unit` is a listed word, so front() has a character. 'h' covers "h", "hour" and "hours"; 'd'
    // covers "d", "day" and "days"; the rest are minutes.
    if (unit.front() == 'h' || unit == "ur") {
        return 60;
    }
    return unit.front() == 'd' ? 1440 : 1;
}

} // namespace

std::optional<std::string> parseDay(std::string_view text, std::string_view today,
                                    std::optional<std::string_view> near) {
    // `today` is checked once here; the later branches rely on it being a valid day.
    if (!isValidDay(today)) {
        return std::nullopt;
    }
    const std::string phrase = phraseOf(text);
    if (phrase.empty()) {
        return std::nullopt;
    }
    if (isAnyOf(phrase, {"today", "danes", "tod"})) {
        return std::string(today);
    }
    if (isAnyOf(phrase, {"tomorrow", "jutri", "tmr", "tom"})) {
        return addDays(today, 1);
    }
    if (isAnyOf(phrase, {"yesterday", "v\xC4\x8D"
                                      "eraj"})) {
        return addDays(today, -1);
    }
    if (phrase == "next week") {
        // The start of the week after the one holding `today`, as weekStart defines the week.
        return addDays(*weekStart(today), 7);
    }
    if (phrase == "weekend" || phrase == "this weekend") {
        // On Saturday (6) or Sunday (0) today counts as the weekend; other days jump to the coming
        // Saturday.
        const int current = *weekday(today);
        return current == 0 || current == 6 ? std::optional<std::string>(today)
                                            : nextWeekday(today, 6);
    }
    if (const std::optional<int> target = weekdayOfWord(phrase)) {
        return nextWeekday(today, *target);
    }
    // Phrases starting with '+' are only tried as offsets; a failure there gives nothing.
    if (phrase.starts_with('+')) {
        return plusDays(phrase, today);
    }
    // Ten characters with '-' at index 4 are only tried as an ISO day and never as a dotted date.
    if (phrase.size() == 10 && phrase[4] == '-') {
        return isValidDay(phrase) ? std::optional<std::string>(phrase) : std::nullopt;
    }
    if (const std::optional<DayMonthYear> date = readDayMonth(phrase)) {
        if (date->year) {
            return validDay(*date->year, date->month, date->day);
        }
        return dayWithoutYear(date->day, date->month, today, near);
    }
    return std::nullopt;
}

// Traces: "2026-08" reads year then month; "8/2026" and "8. 2026" read month then year; "8." is
// month alone, but "8/" is refused; "aug 2026" and "avg." go through the month word table. A
// leading number of three digits, or of four without '-', matches neither branch and gives
// nothing.
std::optional<std::string> parseMonth(std::string_view text, std::string_view today) {
    const std::optional<CivilDay> now = readDay(today);
    if (!now) {
        return std::nullopt;
    }
    const std::string phrase = phraseOf(text);
    std::optional<int> month;
    std::optional<int> year;
    std::size_t pos = 0;
    if (const auto first = readNumber(phrase, pos, 1, 4)) {
        if (pos == 4 && skip(phrase, pos, '-')) {
            year = first;
            month = readNumber(phrase, pos, 1, 2);
        } else if (pos <= 2) {
            month = first;
            if (skip(phrase, pos, '.') || skip(phrase, pos, '/')) {
                skipBlanks(phrase, pos);
                if (pos < phrase.size()) {
                    year = readNumber(phrase, pos, 4, 4);
                    if (!year) {
                        return std::nullopt;
                    }
                } else if (phrase[pos - 1] == '/') {
                    return std::nullopt;
                }
            }
        }
    } else {
        const std::size_t wordEnd = std::min(phrase.find_first_of(". "), phrase.size());
        month = monthOfWord(std::string_view(phrase).substr(0, wordEnd));
        pos = wordEnd;
        skip(phrase, pos, '.');
        if (skip(phrase, pos, ' ')) {
            year = readNumber(phrase, pos, 4, 4);
            if (!year) {
                return std::nullopt;
            }
        }
    }
    if (!month || pos != phrase.size() || *month < 1 || *month > 12) {
        return std::nullopt;
    }
    if (!year) {
        // Without a year, months up to one past the current month fall in this year and later
        // months in the previous year. Example: in March 2026, "apr" gives 2026-04 and "may" gives
        // 2025-05.
        year = *month <= now->month + 1 ? now->year : now->year - 1;
    }
    // The first seven characters of the day are "YYYY-MM".
    return makeDay(*year, *month, 1).substr(0, 7);
}

std::optional<std::string> parseTime(std::string_view text) {
    const std::string phrase = phraseOf(text);
    std::size_t pos = 0;
    // One or two hour digits, then ':' or '.' with exactly two minute digits, or a bare 'h'; "9"
    // alone is refused.
    const auto hours = readNumber(phrase, pos, 1, 2);
    if (!hours) {
        return std::nullopt;
    }
    int minutes = 0;
    if (skip(phrase, pos, ':') || skip(phrase, pos, '.')) {
        const std::size_t start = pos;
        const auto read = readNumber(phrase, pos, 2, 2);
        if (!read || pos != start + 2) {
            return std::nullopt;
        }
        minutes = *read;
    } else if (!skip(phrase, pos, 'h')) {
        return std::nullopt;
    }
    if (pos != phrase.size() || *hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // timeOf takes minutes after midnight: "9.30" gives 570.
    return timeOf(*hours * 60 + minutes);
}

std::optional<AmountOfTime> parseAmountOfTime(std::string_view word, std::string_view next) {
    std::string_view rest;
    const std::optional<double> number = leadingNumber(word, rest);
    if (!number) {
        return std::nullopt;
    }
    // A unit attached to the number takes precedence; `next` is read only when the word ends with
    // the number, and then the amount spans two words.
    const std::string attached = lowerCase(rest);
    const std::string following = lowerCase(next);
    std::optional<int> perUnit;
    int words = 1;
    if (!attached.empty()) {
        perUnit = minutesPerUnit(attached, true);
    } else if (!following.empty()) {
        perUnit = minutesPerUnit(following, false);
        words = 2;
    }
    if (!perUnit) {
        return std::nullopt;
    }
    // The amount is rounded to whole minutes and must come to at least one: "1,5 h" gives 90,
    // while "0,001h" rounds to 0 and is refused.
    const long long minutes = std::llround(*number * *perUnit);
    if (minutes <= 0) {
        return std::nullopt;
    }
    return AmountOfTime{minutes, words};
}

std::optional<double> parseHours(std::string_view text) {
    const std::vector<Word> words = splitWords(text);
    // One or two words only, so "1 h 30" is refused.
    if (words.empty() || words.size() > 2) {
        return std::nullopt;
    }
    const std::string_view next = words.size() == 2 ? words[1].text : std::string_view();
    // The amount has to use every word: "90min extra" reads one word out of two and falls through,
    // then fails the bare-number test.
    if (const auto amount = parseAmountOfTime(words[0].text, next);
        amount && amount->words == static_cast<int>(words.size())) {
        return amount->minutes / 60.0;
    }
    std::string_view rest;
    const std::optional<double> number = leadingNumber(words[0].text, rest);
    // A lone number without a unit counts as hours: "1,5" gives 1.5.
    if (words.size() == 1 && number && rest.empty() && *number > 0) {
        return *number;
    }
    return std::nullopt;
}

std::optional<DayAtWords> quickAddDay(std::span<const Word> words, std::string_view today) {
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string first = lowerCase(words[0].text);
    const std::string second = words.size() > 1 ? lowerCase(words[1].text) : "";
    const auto oneWord = [&](std::optional<std::string> day) -> std::optional<DayAtWords> {
        return day ? std::optional<DayAtWords>(DayAtWords{*day, 1}) : std::nullopt;
    };
    // Only the words listed here, weekday words and '+' offsets count as a one-word day; other
    // parseDay phrases such as "tmr" do not.
    if (isAnyOf(first, {"today", "danes", "tomorrow", "jutri"}) || weekdayOfWord(first) ||
        first.starts_with('+')) {
        // When parseDay refuses such a word, nothing is returned and no later form is tried.
        return oneWord(parseDay(first, today));
    }
    if (first == "next" && second == "week") {
        const std::optional<std::string> day = parseDay("next week", today);
        return day ? std::optional<DayAtWords>(DayAtWords{*day, 2}) : std::nullopt;
    }
    if (first.size() == 10 && first[4] == '-') {
        return oneWord(isValidDay(first) ? std::optional<std::string>(first) : std::nullopt);
    }
    // "1.11." or "1.11.2026" as one word.
    if (const std::optional<DayMonthYear> date = readDayMonth(first);
        date && (date->year || first.ends_with('.'))) {
        // Without a final point or a year, a word like "1.11" is not read as a day.
        return oneWord(parseDay(first, today));
    }
    // "1. 11." or "1. 11. 2026" as two or three words.
    const auto isDayWord = [](std::string_view word) {
        // One or two digits followed by a point, as in "1." or "31.".
        return word.size() >= 2 && word.size() <= 3 && word.back() == '.' &&
               std::all_of(word.begin(), word.end() - 1, isDigit);
    };
    const auto isMonthWord = [](std::string_view word) {
        const std::string_view digits =
            word.ends_with('.') ? word.substr(0, word.size() - 1) : word;
        // One or two digits, with or without a final point.
        return !digits.empty() && digits.size() <= 2 &&
               std::all_of(digits.begin(), digits.end(), isDigit);
    };
    if (isDayWord(first) && isMonthWord(second)) {
        const std::string_view third = words.size() > 2 ? words[2].text : std::string_view();
        // A third word counts as the year only after a month word ending in '.': "1. 11. 2026"
        // uses three words, while "1. 11 2026" uses two and leaves "2026" unread.
        const bool withYear = second.ends_with('.') && third.size() == 4 &&
                              std::all_of(third.begin(), third.end(), isDigit);
        const std::string phrase =
            first + " " + second + (withYear ? " " + std::string(third) : std::string());
        // An impossible date such as "31. 2." gives nothing at all, not a shorter match.
        const std::optional<std::string> day = parseDay(phrase, today);
        if (!day) {
            return std::nullopt;
        }
        return DayAtWords{*day, withYear ? 3 : 2};
    }
    return std::nullopt;
}

} // namespace wenlo::text
