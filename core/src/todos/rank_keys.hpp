#pragma once
// Hand-order keys: fractional-index strings over the 62 digits 0-9A-Za-z, compared as plain
// strings. A key is an integer part (a head letter fixing its length, then digits) and a fraction.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenlo::todos {

// The longest key a todo can store.
constexpr std::size_t kMaxRankLength = 64;
// The most keys one call may ask for.
constexpr long long kMaxRankKeys = 20000;

// Non-empty, at most 64 digits, not the smallest integer, a whole integer part and a fraction
// that does not end in "0".
bool isValidRank(std::string_view key);

// The key between a and b (either absent); a >= b gives the key after a. Refuses (`invalid`)
// an invalid bound, "rank underflow" and "rank overflow" at the ends of the key space, and a key
// longer than 64 digits.
std::string rankBetween(const std::optional<std::string>& a, const std::optional<std::string>& b);
// n keys between a and b in order: the middle key, floor((n - 1) / 2) keys before it and the
// rest after it; none for n <= 0.
std::vector<std::string> rankKeysBetween(const std::optional<std::string>& a,
                                         const std::optional<std::string>& b, long long n);
// The key of a todo without a stored rank: "a0", the id's tail with every character outside the
// digits made "0", cut or padded to 26, then "V".
std::string defaultRank(std::string_view id);

} // namespace wenlo::todos
