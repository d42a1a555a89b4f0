/*
 * Converts between epoch milliseconds and wall-clock text of a fixed UTC+1/UTC+2 zone, using
 * integer day counts on the proleptic Gregorian calendar. ljubljanaIso splits an instant into a
 * UTC day. It uses that day's year to decide summer time, then converts the shifted seconds back
 * to a date and time. localMillis goes the other way but ignores the zone, so its text is read as
 * if it were UTC.
 */
#include "store/clock.hpp"

#include "store/formats.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace wenlo::store {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March so that the leap day falls at the end of a year, and January
    // and February belong to the previous year. Example: 1970-01-01 gives y 1969, doy 306 and doe
    // 135080, and the sum lands on day 0.
    y -= m <= 2;
    // This is floor division for negative years, so each 400-year era starts on the correct day.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Floor division keeps negative day counts in the era before zero rather than rounding them
    // toward it.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

// The last Sunday of a month at 01:00 UTC, in seconds since the epoch.
std::int64_t lastSundayOneUtc(int year, unsigned month) {
    std::int64_t next = month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
    std::int64_t last = next - 1;
    // The % result is negative for days before 1970; adding 11 keeps the operand in 5..17 before
    // the final modulo.
    std::int64_t weekday = ((last % 7) + 11) % 7;  // 1970-01-01 was a Thursday (4); Sunday is 0
    return (last - weekday) * 86400 + 3600;
}

}  // namespace

std::string ljubljanaIso(double epochMillis) {
    std::int64_t seconds = std::int64_t(std::floor(epochMillis / 1000));
    int year;
    unsigned month, day;
    // This is floor division, so second -1 belongs to day -1 rather than day 0.
    civilFromDays(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400, year, month, day);
    // Central European Time: UTC+1, and UTC+2 from the last Sunday of March to the last Sunday
    // of October (at 01:00 UTC).
    bool summer = seconds >= lastSundayOneUtc(year, 3) && seconds < lastSundayOneUtc(year, 10);
    std::int64_t local = seconds + (summer ? 7200 : 3600);
    std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    std::int64_t rest = local - days * 86400;
    civilFromDays(days, year, month, day);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d", year, month, day,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return out;
}

std::string nowIso() {
    using namespace std::chrono;
    return ljubljanaIso(double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()));
}

std::optional<double> localMillis(std::string_view text) {
    if (!isDatetime(text)) {
        return std::nullopt;
    }
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    double days = double(daysFromCivil(num(0, 4), unsigned(num(5, 2)), unsigned(num(8, 2))));
    double seconds = days * 86400;
    if (text.size() >= 16) {
        seconds += num(11, 2) * 3600 + num(14, 2) * 60;
    }
    if (text.size() == 19) {
        seconds += num(17, 2);
    }
    // Example: "2024-03-05T07:30" adds 7*3600 + 30*60 to the day's seconds; a bare date counts as
    // midnight.
    return seconds * 1000;
}

}  // namespace wenlo::store
