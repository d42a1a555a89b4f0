/*
 * Checks the text forms of record scalars byte by byte: small helpers test a run of digits, read
 * it as a number and check a calendar day, and the public checks combine them. The checks that
 * read numbers (isRealDate, isPartialDate) call digits on a run before number reads it, so number
 * only ever sees digits.
 */
#include "store/formats.hpp"

#include <algorithm>

namespace wenlo::store {
namespace {

// False when the run would pass the end of the text, so callers can probe fixed positions without
// checking the length first.
bool digits(std::string_view text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// Reads the run as a decimal number and expects digits to have passed on the same run.
int number(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool realDay(int year, int month, int day) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    // Gregorian rule: 2024 and 2000 are leap years but 1900 is not, so 1900-02-29 fails.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

}  // namespace

bool isDateShape(std::string_view text) {
    return text.size() == 10 && digits(text, 0, 4) && text[4] == '-' && digits(text, 5, 2) &&
           text[7] == '-' && digits(text, 8, 2);
}

bool isRealDate(std::string_view text) {
    return isDateShape(text) &&
           realDay(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
}

bool isTimeShape(std::string_view text) {
    return text.size() == 5 && digits(text, 0, 2) && text[2] == ':' && digits(text, 3, 2);
}

bool isDatetime(std::string_view text) {
    // The length picks the form: 10 is a date alone, 16 adds THH:MM and 19 adds :SS.
    if (text.size() == 10) {
        return isDateShape(text);
    }
    if (text.size() != 16 && text.size() != 19) {
        return false;
    }
    if (!isDateShape(text.substr(0, 10)) || text[10] != 'T' || !isTimeShape(text.substr(11, 5))) {
        return false;
    }
    return text.size() == 16 || (text[16] == ':' && digits(text, 17, 2));
}

bool isPartialDate(std::string_view text) {
    if (text.size() == 7 && text.substr(0, 2) == "--" && digits(text, 2, 2) && text[4] == '-' &&
        digits(text, 5, 2)) {
        // A day with no year is checked against 2000, a leap year, so --02-29 passes and --02-30
        // fails.
        return realDay(2000, number(text, 2, 2), number(text, 5, 2));
    }
    return isRealDate(text);
}

bool isDecimal(std::string_view text) {
    std::size_t pos = text.size() > 0 && text[0] == '-' ? 1 : 0;
    std::size_t whole = 0;
    while (pos + whole < text.size() && text[pos + whole] >= '0' && text[pos + whole] <= '9') {
        ++whole;
    }
    // The whole part needs 1 to 15 digits after an optional minus, so "-" alone and "-.5" fail
    // here.
    if (whole < 1 || whole > 15) {
        return false;
    }
    pos += whole;
    if (pos == text.size()) {
        return true;
    }
    if (text[pos] != '.') {
        return false;
    }
    // Counts every byte after the point, which must be 1 to 6 digits: "1." and "1.1234567" fail,
    // while "12.5" passes.
    std::size_t fraction = text.size() - pos - 1;
    return fraction >= 1 && fraction <= 6 && digits(text, pos + 1, fraction);
}

bool isCurrency(std::string_view text) {
    return text.size() == 3 && std::all_of(text.begin(), text.end(),
                                           [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace wenlo::store
