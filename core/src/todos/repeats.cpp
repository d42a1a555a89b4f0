#include "todos/repeats.hpp"

#include "text/dates.hpp"

#include <cstdint>

namespace wenlo::todos {

bool isRepeat(std::string_view repeat) {
    return repeat == "daily" || repeat == "weekly" || repeat == "monthly" || repeat == "yearly";
}

std::optional<std::string> nextRepeatDay(std::string_view day, std::string_view repeat) {
    if (repeat == "weekly") {
        return text::addDays(day, 7);
    }
    if (repeat == "monthly") {
        return text::addMonths(day, 1);
    }
    if (repeat == "yearly") {
        return text::addMonths(day, 12);
    }
    // Daily and every unrecognised repeat both land here; whatever text::addDays answers for the
    // day is passed straight through.
    return text::addDays(day, 1);
}

std::string successorId(std::string_view id) {
    // Two 64-bit FNV-1a hashes of the id give 128 bits, written as 26 characters of the id
    // alphabet.
    static constexpr std::string_view kAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";
    auto hash = [&id](std::uint64_t basis) {
        std::uint64_t value = basis;
        for (unsigned char c : id) {
            value ^= c;
            value *= 1099511628211ull;
        }
        return value;
    };
    std::uint64_t high = hash(14695981039346656037ull);
    std::uint64_t low = hash(high ^ 0x9e3779b97f4a7c15ull);
    std::string token;
    // Each round takes the top 5 bits of the 128-bit pair as an alphabet index from 0 to 31, then
    // shifts the pair left by 5. The 26 rounds read 130 bits, so the last character gets only 3
    // hash bits and 2 shifted-in zeros.
    for (int i = 0; i < 26; ++i) {
        token.push_back(kAlphabet[high >> 59]);
        high = (high << 5) | (low >> 59);
        low <<= 5;
    }
    return "todo:" + token;
}

} // namespace wenlo::todos
