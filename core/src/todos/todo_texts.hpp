#pragma once
// The short texts that describe todos in toasts, activity lines and rows.

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::store {
class StoreState;
}

namespace wenlo::todos {

// A text cut to 32 characters: the first 31, trailing spaces trimmed, then "…".
std::string text32(std::string_view text);
// A text cut to 48 characters: the first 47, then "…".
std::string text48(std::string_view text);
// "Fri 6. 3.", with the year when it is not today's year.
std::string dateText(std::string_view day, std::string_view today);
// "today", "tomorrow", else the weekday date.
std::string dayWord(std::string_view day, std::string_view today);
// "no date" without a day; else the day word, then " HH:MM", or " HH:MM–HH:MM" when a range
// is asked for and there is a duration.
std::string whenText(const std::optional<std::string>& day, const std::optional<std::string>& time,
                     std::optional<long long> duration, bool range, std::string_view today);
// "45 min", "2 h", "1,5 h".
std::string durationLabel(double minutes);
// The toast of a status change from s to t.
std::string statusText(std::string_view text, std::string_view from, std::string_view to);
// "reminder 16:00" when the reminder falls on the day, else "reminder Fri 6. 3. 16:00".
std::string reminderPart(std::string_view at, const std::optional<std::string>& day,
                         std::string_view today);
// The toast of an added todo: "Added Call Alex · Home · Fri 6. 3. 17:00 · reminder 16:00".
std::string addedLine(const store::StoreState& state, const boost::json::object& view,
                      std::string_view today);

} // namespace wenlo::todos
