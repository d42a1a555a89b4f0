/*
 * Generates and checks fractional-index keys that sort as plain strings, so an item can be placed
 * between two others by computing a key between theirs. rankBetween checks both bounds, then
 * keyBetween chooses whether to step the integer part or split the fraction. midpoint and the
 * increment and decrement helpers do the digit work. rankKeysBetween fills a range by splitting it
 * recursively around one middle key, and defaultRank derives a fixed-length key from an id.
 */
#include "todos/rank_keys.hpp"

#include "engine/op_error.hpp"
#include "text/utf8.hpp"

namespace wenlo::todos {
namespace {

// The digits sit in ASCII order, so comparing keys as strings agrees with comparing them digit by
// digit.
constexpr std::string_view kDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kBase = kDigits.size();

int digitIndex(char digit) {
    std::size_t found = kDigits.find(digit);
    return found == std::string_view::npos ? -1 : int(found);
}

// The length of the integer part a head letter announces; 0 for anything else.
std::size_t integerLength(char head) {
    // Lower-case heads count up and upper-case heads count down: 'a' announces 2 characters (head
    // and one digit), 'b' 3 and 'z' 27, while 'Z' announces 2, 'Y' 3 and 'A' 27.
    if (head >= 'a' && head <= 'z') {
        return std::size_t(head - 'a') + 2;
    }
    if (head >= 'A' && head <= 'Z') {
        return std::size_t('Z' - head) + 2;
    }
    return 0;
}

const std::string& smallestInteger() {
    // 'A' and 26 zeros fills the whole 27-character integer of head 'A', the lowest integer there
    // is.
    static const std::string smallest = "A" + std::string(26, '0');
    return smallest;
}

std::string integerPart(std::string_view key) {
    // Callers pass non-empty keys, since key[0] is read.
    return std::string(key.substr(0, integerLength(key[0])));
}

// The midpoint of two fractions; b absent means no upper bound.
std::string midpoint(std::string_view a, std::optional<std::string_view> b) {
    if (b) {
        std::size_t n = 0;
        // Past the end of a, its digits read as '0', so a shorter a can still share a prefix with
        // b; e.g. a "" and b "0V" share "0" and give "0" + midpoint("", "V") = "0G".
        while (n < b->size() && (n < a.size() ? a[n] : '0') == (*b)[n]) {
            ++n;
        }
        if (n > 0) {
            std::string_view restA = n < a.size() ? a.substr(n) : std::string_view();
            return std::string(b->substr(0, n)) + midpoint(restA, b->substr(n));
        }
    }
    int da = a.empty() ? 0 : digitIndex(a[0]);
    int db = b ? digitIndex((*b)[0]) : int(kBase);
    // With no bounds, da is 0 and db is 62, so the digit is kDigits[31], 'V'.
    if (db - da > 1) {
        // round((da + db) / 2), halves rounding up
        return std::string(1, kDigits[std::size_t((da + db + 1) / 2)]);
    }
    // Here the first digits are adjacent; when b has more digits, b's first digit alone is a
    // proper prefix of b, so it sorts below b and above a.
    if (b && b->size() > 1) {
        return std::string(1, (*b)[0]);
    }
    // Otherwise keep a's first digit and take the midpoint of its remainder with no upper bound;
    // e.g. a "1" and b "2" give "1V".
    return std::string(1, kDigits[std::size_t(da)]) +
           midpoint(a.empty() ? a : a.substr(1), std::nullopt);
}

std::optional<std::string> incrementInteger(const std::string& integer) {
    char head = integer[0];
    std::string digits = integer.substr(1);
    bool carry = true;
    // Adds one starting from the last digit; a 'z' turns to '0' and carries leftward.
    for (std::size_t i = digits.size(); carry && i-- > 0;) {
        std::size_t next = std::size_t(digitIndex(digits[i])) + 1;
        if (next == kBase) {
            digits[i] = '0';
        } else {
            digits[i] = kDigits[next];
            carry = false;
        }
    }
    if (!carry) {
        return std::string(1, head) + digits;
    }
    // Every digit overflowed, so the head moves up one: 'Z', the top upper-case integer, goes to
    // "a0", and 'z' has nowhere to go.
    if (head == 'Z') {
        return std::string("a0");
    }
    if (head == 'z') {
        return std::nullopt;
    }
    char newHead = char(head + 1);
    // Lower-case heads above 'a' gain a digit and upper-case heads lose one, matching
    // integerLength; e.g. "az" becomes "b00" and "Yzz" becomes "Z0".
    if (newHead > 'a') {
        digits.push_back('0');
    } else {
        digits.pop_back();
    }
    return std::string(1, newHead) + digits;
}

std::optional<std::string> decrementInteger(const std::string& integer) {
    char head = integer[0];
    std::string digits = integer.substr(1);
    bool borrow = true;
    for (std::size_t i = digits.size(); borrow && i-- > 0;) {
        int previous = digitIndex(digits[i]) - 1;
        if (previous < 0) {
            digits[i] = 'z';
        } else {
            digits[i] = kDigits[std::size_t(previous)];
            borrow = false;
        }
    }
    if (!borrow) {
        return std::string(1, head) + digits;
    }
    // A full borrow steps the head down: "a0" becomes "Zz", and 'A' has no integer below it.
    if (head == 'a') {
        return std::string("Zz");
    }
    if (head == 'A') {
        return std::nullopt;
    }
    char newHead = char(head - 1);
    // Mirror of incrementInteger; e.g. "b00" becomes "az".
    if (newHead < 'Z') {
        digits.push_back('z');
    } else {
        digits.pop_back();
    }
    return std::string(1, newHead) + digits;
}

std::string checkedBound(const std::string& key) {
    if (!isValidRank(key)) {
        throw engine::invalid("Bad rank key " + key);
    }
    return key;
}

std::string keyBetween(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a && !b) {
        return "a0";
    }
    if (!a) {
        std::string ib = integerPart(*b);
        std::string fb = b->substr(ib.size());
        // With only an upper bound at the smallest integer, no lower integer exists, so the key
        // keeps b's integer with a fraction below fb.
        if (ib == smallestInteger()) {
            return ib + midpoint("", std::string_view(fb));
        }
        // The bare integer is a prefix of b, so it sorts just below it.
        if (!fb.empty()) {
            return ib;
        }
        std::optional<std::string> before = decrementInteger(ib);
        if (!before) {
            throw engine::invalid("rank underflow");
        }
        // The smallest integer is no key: a fraction after it is.
        return *before == smallestInteger() ? *before + midpoint("", std::nullopt) : *before;
    }
    std::string ia = integerPart(*a);
    std::string fa = a->substr(ia.size());
    // A missing b, or an a not below b, asks for a key after a. At head 'z', where the integer
    // cannot be incremented, the fraction grows instead.
    if (!b || *a >= *b) {
        std::optional<std::string> after = incrementInteger(ia);
        return after ? *after : ia + midpoint(fa, std::nullopt);
    }
    std::string ib = integerPart(*b);
    std::string fb = b->substr(ib.size());
    // Same integer, so only the fractions differ; e.g. "a0" and "a0V" give "a0" + midpoint("",
    // "V") = "a0G".
    if (ia == ib) {
        return ia + midpoint(fa, std::string_view(fb));
    }
    std::optional<std::string> after = incrementInteger(ia);
    if (!after) {
        throw engine::invalid("rank overflow");
    }
    // The next integer serves only if it stays below b; e.g. for "a0" and "a1" the next integer is
    // "a1", which is not below b, so the result is "a0" + "V" = "a0V".
    return *after < *b ? *after : ia + midpoint(fa, std::nullopt);
}

} // namespace

bool isValidRank(std::string_view key) {
    if (key.empty() || key.size() > kMaxRankLength) {
        return false;
    }
    for (char c : key) {
        if (digitIndex(c) < 0) {
            return false;
        }
    }
    std::size_t length = integerLength(key[0]);
    // An integer part longer than the key would leave the head's announced length unmet.
    if (length == 0 || length > key.size() || key == smallestInteger()) {
        return false;
    }
    // A fraction ending in '0' is refused, since no digit string sorts strictly between a key and
    // the same key with a trailing '0'.
    return key.size() == length || key.back() != '0';
}

std::string rankBetween(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    std::string key = keyBetween(a ? std::optional(checkedBound(*a)) : std::nullopt,
                                 b ? std::optional(checkedBound(*b)) : std::nullopt);
    // The length check runs after generation, so repeated splits between close keys end here with
    // an error instead of a key too long to store.
    if (key.size() > kMaxRankLength) {
        throw engine::invalid("No room for another rank here");
    }
    return key;
}

std::vector<std::string> rankKeysBetween(const std::optional<std::string>& a,
                                         const std::optional<std::string>& b, long long n) {
    if (n > kMaxRankKeys) {
        throw engine::invalid("At most 20000 rank keys at once", "n");
    }
    if (n <= 0) {
        return {};
    }
    // Each half recurses with middle as its new bound; e.g. n = 4 puts 1 key before middle and 2
    // after it.
    std::string middle = rankBetween(a, b);
    long long before = (n - 1) / 2;
    std::vector<std::string> keys = rankKeysBetween(a, middle, before);
    keys.push_back(middle);
    for (auto& key : rankKeysBetween(middle, b, n - 1 - before)) {
        keys.push_back(std::move(key));
    }
    return keys;
}

std::string defaultRank(std::string_view id) {
    std::size_t colon = id.find(':');
    // Only the text after the first colon is used, or the whole id when it has no colon.
    std::string_view tail = colon == std::string_view::npos ? id : id.substr(colon + 1);
    std::string digits;
    for (std::size_t pos = 0; pos < tail.size() && digits.size() < 26;) {
        char32_t point = text::nextCodePoint(tail, pos);
        // Each code point, not each byte, fills one digit, so a multi-byte character yields a
        // single '0'.
        digits.push_back(point < 128 && digitIndex(char(point)) >= 0 ? char(point) : '0');
    }
    digits.resize(26, '0');
    // The integer "a0" plus a 27-character fraction ending in 'V', never '0', gives a valid
    // 29-character key.
    return "a0" + digits + "V";
}

} // namespace wenlo::todos
