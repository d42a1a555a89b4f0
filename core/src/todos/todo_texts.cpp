#include "todos/todo_texts.hpp"

#include "store/store_state.hpp"
#include "text/date_formats.hpp"
#include "text/dates.hpp"
#include "text/utf8.hpp"
#include "todos/todo_view.hpp"

#include <cmath>

namespace wenlo::todos {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kEnDash = "\xE2\x80\x93";

// Counting and cutting go by code points, not bytes, so a multi-byte character is never split. A
// text of exactly limit code points stays whole; a longer one keeps limit-1 plus the ellipsis,
// e.g. 40 characters become 31 plus … for text32.
std::string cut(std::string_view text, std::size_t limit, bool trim) {
    if (text::codePointCount(text) <= limit) {
        return std::string(text);
    }
    std::string kept = text::firstCodePoints(text, limit - 1);
    while (trim && !kept.empty() && kept.back() == ' ') {
        kept.pop_back();
    }
    return kept + std::string(kEllipsis);
}

} // namespace

std::string text32(std::string_view text) {
    return cut(text, 32, true);
}
std::string text48(std::string_view text) {
    return cut(text, 48, false);
}

std::string dateText(std::string_view day, std::string_view today) {
    return text::weekdayDate(day, today).value_or(std::string(day));
}

std::string dayWord(std::string_view day, std::string_view today) {
    // Past days and distances daysBetween cannot give fall through to the weekday date.
    auto ahead = text::daysBetween(today, day);
    if (ahead && *ahead == 0) {
        return "today";
    }
    if (ahead && *ahead == 1) {
        return "tomorrow";
    }
    return dateText(day, today);
}

std::string whenText(const std::optional<std::string>& day, const std::optional<std::string>& time,
                     std::optional<long long> duration, bool range, std::string_view today) {
    if (!day) {
        return "no date";
    }
    std::string when = dayWord(*day, today);
    if (time) {
        when += " " + *time;
        auto start = text::minutesOf(*time);
        // The end wraps past midnight: 23:30 with 60 minutes gives 23:30–00:30.
        if (range && duration && start) {
            when += std::string(kEnDash) + text::timeOf(double((*start + *duration) % 1440));
        }
    }
    return when;
}

std::string durationLabel(double minutes) {
    if (minutes < 60) {
        return std::to_string(std::llround(minutes)) + " min";
    }
    // Hours are rounded to two decimals and one trailing zero is dropped: 90 minutes gives 150 and
    // 1,5 h, 100 gives 167 and 1,67 h, 125 gives 208 and 2,08 h.
    long long hundredths = std::llround(minutes * 100 / 60);
    std::string hours = std::to_string(hundredths / 100);
    if (long long fraction = hundredths % 100; fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 2 - digits.size(), '0');
        if (digits.back() == '0') {
            digits.pop_back();
        }
        hours += "," + digits;
    }
    return hours + " h";
}

std::string statusText(std::string_view text, std::string_view from, std::string_view to) {
    if (to == "done") {
        return "Done · " + text32(text);
    }
    if (from == "done") {
        return "Reopened " + text32(text) + " · " + statusLabel(to);
    }
    return "Moved " + text32(text) + " to " + statusLabel(to);
}

std::string reminderPart(std::string_view at, const std::optional<std::string>& day,
                         std::string_view today) {
    // The date is read from the first 10 characters and HH:MM from position 11, as in a
    // YYYY-MM-DDTHH:MM date-time.
    std::string date(at.substr(0, 10));
    std::string time(at.substr(11, 5));
    if (day && *day == date) {
        return "reminder " + time;
    }
    return "reminder " + dateText(date, today) + " " + time;
}

std::string addedLine(const store::StoreState& state, const boost::json::object& view,
                      std::string_view today) {
    std::string line = "Added " + text32(viewText(view, "text").value_or(""));
    auto day = viewText(view, "day");
    auto context = viewText(view, "context");
    store::RecordPtr contextRecord = context && (isProjectId(*context) || isPlaceId(*context))
                                         ? state.record(*context)
                                         : nullptr;
    if (contextRecord) {
        line += " · " + std::string(contextRecord->text("title"));
    }
    if (day || !contextRecord) {
        line += " · " + whenText(day, viewText(view, "time"), std::nullopt, false, today);
    }
    if (auto deadline = viewText(view, "deadline"); deadline && deadline != day) {
        line += " · due " + dayWord(*deadline, today);
    }
    if (auto at = viewReminderTime(view)) {
        line += " · " + reminderPart(*at, day, today);
    }
    return line;
}

} // namespace wenlo::todos
