#pragma once
// Reading days, months, times and amounts of time from what the user typed, in English and
// Slovenian. A phrase that is not understood gives nothing, never a guess.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/words.hpp"

namespace wenlo::text {

// A day phrase ("fri", "jutri", "+3d", "1. 11.", "2026-11-01") relative to `today`; with `near`,
// a day and month without a year takes the year that puts it closest to `near`.
std::optional<std::string> parseDay(std::string_view text, std::string_view today,
                                    std::optional<std::string_view> near = std::nullopt);

// A month phrase ("aug", "avgust 2026", "8/2026", "2026-08") as "YYYY-MM".
std::optional<std::string> parseMonth(std::string_view text, std::string_view today);

// "9:30", "9.30", "17:00" or "17h" as "HH:MM".
std::optional<std::string> parseTime(std::string_view text);

struct AmountOfTime {
    long long minutes = 0;
    int words = 1; // 1 when the unit is attached ("90m"), 2 when it is the next word ("90 min")
};

// An amount of time starting at `word`, perhaps with its unit in `next` ("1,5 h", "90min", "2d").
std::optional<AmountOfTime> parseAmountOfTime(std::string_view word, std::string_view next);

// An amount of time typed on its own ("1,5", "1,5 h", "90 min"): a bare number counts as hours.
std::optional<double> parseHours(std::string_view text);

struct DayAtWords {
    std::string day;
    int words = 1;
};

// The day phrase of the quick-add grammar starting at words[0]: one to three words.
std::optional<DayAtWords> quickAddDay(std::span<const Word> words, std::string_view today);

} // namespace wenlo::text
