#pragma once
// Money amounts: integer cents shown and typed as "1.234,56 €".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

// The largest amount kept exactly by every part of the system (2^53 - 1 cents).
inline constexpr std::int64_t largestCents = 9007199254740991;

// Typed text to cents; nothing when the text is not an amount (or too large to keep exactly).
std::optional<std::int64_t> parseMoney(std::string_view input);
// A number of euros to cents, rounded; nothing when it is not finite or too large.
std::optional<std::int64_t> parseMoney(double euros);

struct MoneyTextOptions {
    bool whole = false;    // no cents
    bool sign = false;     // "+" before positive amounts
    bool noSymbol = false; // no " €"
};

// Cents (rounded to whole cents) as "1.234,56 €"; a negative amount starts with "−".
// Non-finite values give the empty text.
std::string moneyText(double cents, const MoneyTextOptions& options = {});

// A number with "." between groups of three digits, a decimal comma and "−".
// Non-finite values give the empty text.
std::string numberText(double value, int decimals = 0);

} // namespace wenlo::text
