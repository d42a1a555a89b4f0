/*
 * Turns day strings into screen labels. Each entry validates through dateOf, which needs toMillis
 * to accept the whole value and then reads only its first ten characters, so a date-time is
 * labelled by its date. showsYear compares the year with the reference, and the weekday, relative
 * and range labels are built from shortDate and dayMonth.
 */
#include "text/date_formats.hpp"

#include "text/date_words.hpp"
#include "text/dates.hpp"

namespace wenlo::text {
namespace {

// Written as UTF-8 bytes; dayRange puts it between the two ends.
constexpr std::string_view enDash = "\xE2\x80\x93";

// The date part of a valid day or date-time.
std::optional<CivilDay> dateOf(std::string_view value) {
    if (!toMillis(value)) {
        return std::nullopt;
    }
    return readDay(value.substr(0, 10));
}

std::string dayMonth(const CivilDay& d) {
    return std::to_string(d.day) + ". " + std::to_string(d.month) + ".";
}

// Whether a year must be written: the reference is missing, invalid or in another year.
bool showsYear(const CivilDay& day, std::optional<std::string_view> reference) {
    // An invalid reference counts like a missing one, so the year is shown.
    const std::optional<CivilDay> ref = reference ? dateOf(*reference) : std::nullopt;
    return !ref || ref->year != day.year;
}

} // namespace

std::optional<std::string> shortDate(std::string_view day,
                                     std::optional<std::string_view> reference) {
    const std::optional<CivilDay> d = dateOf(day);
    if (!d) {
        return std::nullopt;
    }
    std::string out = dayMonth(*d);
    if (showsYear(*d, reference)) {
        out += " " + std::to_string(d->year);
    }
    return out;
}

std::optional<std::string> weekdayDate(std::string_view day,
                                       std::optional<std::string_view> reference) {
    const std::optional<std::string> date = shortDate(day, reference);
    if (!date) {
        return std::nullopt;
    }
    // The weekday name goes before shortDate's text: "Tue " + "3. 2.".
    return std::string(shortWeekdayName(*weekday(day))) + " " + *date;
}

std::optional<std::string> relativeShort(std::string_view day, std::string_view reference) {
    // `ahead` is how many days `day` lies after `reference`. Example: reference 2027-02-10 and day
    // 2027-02-07 give -3, so the short weekday is shown; future days and days a week or more back
    // get the short date.
    const std::optional<std::int64_t> ahead = daysBetween(reference, day);
    if (!ahead) {
        return shortDate(day, reference);
    }
    if (*ahead == 0) {
        return "today";
    }
    if (*ahead >= -6 && *ahead <= -1) {
        return std::string(shortWeekdayName(*weekday(day)));
    }
    return shortDate(day, reference);
}

std::optional<std::string> dayLabel(std::optional<std::string_view> day,
                                    std::optional<std::string_view> time,
                                    std::string_view reference) {
    if (!day) {
        // Without a day the time is passed through as given, without any check.
        return time ? std::optional<std::string>(std::string(*time)) : std::nullopt;
    }
    std::string out;
    const std::optional<std::int64_t> ahead = daysBetween(reference, *day);
    // Example: with the reference on a Monday, a day 3 ahead gives "Thu"; past days, days 7 or
    // more ahead and days whose distance cannot be computed go to weekdayDate.
    if (ahead && *ahead == 0) {
        out = "Today";
    } else if (ahead && *ahead == 1) {
        out = "Tomorrow";
    } else if (ahead && *ahead >= 2 && *ahead <= 6) {
        out = shortWeekdayName(*weekday(*day));
    } else {
        // weekdayDate gives nothing for an invalid day, so the whole label is dropped, time
        // included.
        const std::optional<std::string> date = weekdayDate(*day, reference);
        if (!date) {
            return std::nullopt;
        }
        out = *date;
    }
    if (time) {
        out += " ";
        out += *time;
    }
    return out;
}

std::optional<std::string> monthLabel(std::string_view month, std::string_view reference) {
    // "YYYY-MM" gets "-01" so dateOf can check it: "2027-02" becomes "2027-02-01".
    const std::optional<CivilDay> d =
        month.size() == 7 ? dateOf(std::string(month) + "-01") : dateOf(month);
    if (!d) {
        return std::nullopt;
    }
    std::string out(shortMonthName(d->month));
    if (showsYear(*d, reference)) {
        out += " " + std::to_string(d->year);
    }
    return out;
}

std::optional<std::string> dayAndMonth(std::string_view day) {
    const std::optional<CivilDay> d = dateOf(day);
    if (!d) {
        return std::nullopt;
    }
    return std::string(shortWeekdayName(*weekday(day))) + " " + std::to_string(d->day) + " " +
           std::string(shortMonthName(d->month));
}

std::optional<std::string> longDate(std::string_view day) {
    const std::optional<CivilDay> d = dateOf(day);
    if (!d) {
        return std::nullopt;
    }
    return std::string(fullWeekdayName(*weekday(day))) + ", " + std::to_string(d->day) + " " +
           std::string(fullMonthName(d->month)) + " " + std::to_string(d->year);
}

std::optional<std::string> dayRange(std::string_view from, std::string_view to,
                                    std::optional<std::string_view> reference) {
    const std::optional<CivilDay> a = dateOf(from);
    const std::optional<CivilDay> b = dateOf(to);
    if (!a || !b) {
        return std::nullopt;
    }
    if (a->year != b->year) {
        // Across years both ends carry their year and the reference is ignored; both days passed
        // dateOf, so shortDate cannot fail here.
        return *shortDate(from, std::nullopt) + std::string(enDash) + *shortDate(to, std::nullopt);
    }
    // Within one month only the day is repeated: 3 to 5 February gives "3.–5. 2.".
    std::string out = a->month == b->month ? std::to_string(a->day) + "." : dayMonth(*a);
    out += enDash;
    out += dayMonth(*b);
    // Whether the year is added is decided by the end day alone.
    if (showsYear(*b, reference)) {
        out += " " + std::to_string(b->year);
    }
    return out;
}

} // namespace wenlo::text
