/*
 * Converts between amounts typed or shown with "." grouping and a decimal comma, and integer
 * cents. Typed text is first normalized: the currency sign and all spaces are dropped and the
 * minus sign becomes "-". splitAmount then decides which of "," and "." is the decimal separator,
 * and the digits are added up into cents and checked against largestCents. A double of euros is
 * rounded to cents directly. moneyText and numberText work the other way: they print the absolute
 * value with fixedDigits, add group points with grouped, and write the minus sign only when a
 * printed digit is non-zero.
 */
#include "text/money.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wenlo::text {
namespace {

constexpr std::string_view minusSign = "\xE2\x88\x92"; // U+2212

bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops the currency sign and every space, and turns "−" into "-".
std::string withoutSpacesAndSymbol(std::string_view input) {
    // Entries are matched as prefixes at each position, so multi-byte sequences are consumed
    // whole. No entry is a prefix of another, so their order does not change the result.
    static constexpr std::string_view dropped[] = {
        "\xE2\x82\xAC", // €
        "\xC2\xA0",     // no-break space
        "\xE2\x80\x87", // figure space
        "\xE2\x80\xAF", // narrow no-break space
        "\xE2\x80\x89", // thin space
        " ",
        "\t",
        "\n",
        "\r",
        "\f",
        "\v",
    };
    std::string out;
    out.reserve(input.size());
    std::size_t i = 0;
    while (i < input.size()) {
        std::string_view rest = input.substr(i);
        auto drop = std::find_if(std::begin(dropped), std::end(dropped),
                                 [&](std::string_view d) { return rest.starts_with(d); });
        if (drop != std::end(dropped)) {
            i += drop->size();
        } else if (rest.starts_with(minusSign)) {
            out += '-';
            i += minusSign.size();
        } else {
            // Any other byte, including bytes of other multi-byte characters, is copied and later
            // rejected by the character check in parseMoney.
            out += input[i++];
        }
    }
    return out;
}

std::size_t countOf(std::string_view text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

std::string withoutChar(std::string_view text, char c) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [c](char x) { return x != c; });
    return out;
}

// Whole and decimal digits of an unsigned amount, or nothing when the separators do not fit.
struct AmountParts {
    std::string whole;
    std::string decimals;
};

// With both separators present, the last one is the decimal and must occur once, and the other is
// removed as grouping: "1.234,5" gives whole "1234" and decimals "5". A lone comma is always the
// decimal. A lone point is grouping when it occurs more than once, or when exactly three digits
// follow a non-empty whole part other than "0": "1.234" is 1234 euros. "12.34" keeps the point as
// the decimal, and so does "0.234", which parseMoney then rejects for having three decimals.
std::optional<AmountParts> splitAmount(std::string_view text) {
    const bool hasComma = text.find(',') != std::string_view::npos;
    const bool hasPoint = text.find('.') != std::string_view::npos;
    if (hasComma && hasPoint) {
        const std::size_t last = text.find_last_of(".,");
        const char decimal = text[last];
        const char grouping = decimal == ',' ? '.' : ',';
        // "1,2.3,4" has its last separator at a comma that occurs twice, so it is not an amount.
        if (countOf(text, decimal) != 1) {
            return std::nullopt;
        }
        return AmountParts{withoutChar(text.substr(0, last), grouping),
                           std::string(text.substr(last + 1))};
    }
    if (hasComma) {
        if (countOf(text, ',') != 1) {
            return std::nullopt;
        }
        const std::size_t at = text.find(',');
        return AmountParts{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
    }
    if (hasPoint) {
        const std::size_t at = text.find('.');
        const std::string_view before = text.substr(0, at);
        const std::string_view after = text.substr(at + 1);
        const bool grouping =
            countOf(text, '.') > 1 || (after.size() == 3 && !before.empty() && before != "0");
        if (grouping) {
            // All points are removed and there are no decimals: "1.234.567" gives whole "1234567".
            return AmountParts{withoutChar(text, '.'), ""};
        }
        return AmountParts{std::string(before), std::string(after)};
    }
    return AmountParts{std::string(text), ""};
}

// Digits with "." between groups of three.
std::string grouped(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point goes before each index whose remaining digit count is a multiple of three. For
        // "1234567" that is index 1 (6 left) and index 4 (3 left), giving "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += '.';
        }
        out += digits[i];
    }
    return out;
}

std::string fixedDigits(double value, int decimals) {
    // The first call only measures the printed length using a null buffer. The second prints into
    // a buffer one byte longer, to hold the terminator, which resize then drops.
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

} // namespace

// Example: " 1.234,56 €" normalizes to "1.234,56", splits into "1234" and "56", and gives 123456
// cents. Only a leading "-" (or minus sign) makes the result negative; a sign anywhere else fails
// the character check below.
std::optional<std::int64_t> parseMoney(std::string_view input) {
    std::string text = withoutSpacesAndSymbol(input);
    if (text.empty()) {
        return std::nullopt;
    }
    const bool negative = text.front() == '-';
    std::string_view rest = text;
    if (negative) {
        rest.remove_prefix(1);
    }
    if (!std::all_of(rest.begin(), rest.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; })) {
        return std::nullopt;
    }
    const std::optional<AmountParts> parts = splitAmount(rest);
    // An empty whole part is allowed when there are decimals, so ",5" is 50 cents. Empty decimals
    // are allowed too, so "5," is 500 cents. Text with both parts empty, such as ",", is rejected.
    // More than two decimals is rejected rather than rounded.
    if (!parts || !isDigits(parts->whole) || !isDigits(parts->decimals) ||
        (parts->whole.empty() && parts->decimals.empty()) || parts->decimals.size() > 2) {
        return std::nullopt;
    }
    // Leading zeros are dropped before the length check, so "0001" counts as one digit. An
    // all-zero whole part becomes empty: find gives npos, and min clamps it to the size.
    const std::string_view whole =
        std::string_view(parts->whole)
            .substr(std::min(parts->whole.find_first_not_of('0'), parts->whole.size()));
    // At most 14 whole digits keeps cents * 100 plus decimals below 10^16, well inside int64,
    // before the exact limit test.
    if (whole.size() > 14) {
        return std::nullopt;
    }
    std::int64_t cents = 0;
    for (char c : whole) {
        cents = cents * 10 + (c - '0');
    }
    std::string decimals = parts->decimals;
    // Pads on the right so "5" means 50 cents, and "" becomes "00".
    decimals.resize(2, '0');
    cents = cents * 100 + std::stoi(decimals);
    // Fourteen nines pass the length check but give about 10^16 cents, which is above this limit.
    if (cents > largestCents) {
        return std::nullopt;
    }
    return negative ? -cents : cents;
}

std::optional<std::int64_t> parseMoney(double euros) {
    // Adding half a cent and flooring rounds halves upward: 0.125 euros gives 12.5 and then 13
    // cents, while -0.125 gives -12 cents.
    const double cents = std::floor(euros * 100 + 0.5);
    // The rounded value is tested, so NaN, infinities and amounts beyond largestCents in either
    // direction give nothing.
    if (!std::isfinite(cents) || std::fabs(cents) > static_cast<double>(largestCents)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(cents) + 0; // + 0 turns -0 into 0
}

std::string moneyText(double cents, const MoneyTextOptions& options) {
    if (!std::isfinite(cents)) {
        return "";
    }
    // Padding to at least three digits guarantees one whole digit and two decimals: 5 cents
    // becomes "005", shown as "0,05 €". 123456 is shown as "1.234,56 €".
    std::string digits = fixedDigits(std::round(std::fabs(cents)), 0);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    // The sign follows the rounded digits, so -0.4 cents shows "0,00 €" with neither "−" nor "+".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (cents < 0 && !zero) {
        out += minusSign;
    } else if (options.sign && cents > 0 && !zero) {
        out += '+';
    }
    out += grouped(std::string_view(digits).substr(0, digits.size() - 2));
    // With `whole` set the last two digits are dropped without rounding, so 199 cents shows "1 €".
    if (!options.whole) {
        out += ',';
        out += digits.substr(digits.size() - 2);
    }
    if (!options.noSymbol) {
        out += " \xE2\x82\xAC";
    }
    return out;
}

std::string numberText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "";
    }
    // A negative count acts as 0 and more than 20 acts as 20.
    decimals = std::clamp(decimals, 0, 20);
    const std::string digits = fixedDigits(std::fabs(value), decimals);
    const std::size_t point = digits.find('.');
    std::string out;
    // The minus is written only when a printed digit is non-zero: -0.001 with two decimals gives
    // "0,00".
    if (value < 0 && digits.find_first_not_of("0.") != std::string::npos) {
        out += minusSign;
    }
    // With zero decimals no point is printed; `point` is npos, so substr takes every digit and no
    // comma follows.
    out += grouped(std::string_view(digits).substr(0, point));
    if (point != std::string::npos) {
        out += ',';
        out += digits.substr(point + 1);
    }
    return out;
}

} // namespace wenlo::text
