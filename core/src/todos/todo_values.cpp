#include "todos/todo_values.hpp"

#include "engine/op_error.hpp"
#include "store/json.hpp"
#include "text/dates.hpp"
#include "todos/repeats.hpp"

#include <cmath>

namespace wenlo::todos {
namespace {

// Minutes enough to cross the whole calendar (10,000 years).
constexpr double kLongestOffset = 10000.0 * 366 * 1440;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool isDayValue(const boost::json::value& value) {
    return value.is_string() && text::isValidDay(value.get_string());
}

bool isTimeValue(const boost::json::value& value) {
    if (!value.is_string()) {
        return false;
    }
    std::string_view time = value.get_string();
    // The shape is checked by hand before minutesOf, so forms such as "9:30" or "09:3" fail even
    // if minutesOf could read them; minutesOf then decides whether the digits name a real time.
    return time.size() == 5 && isDigit(time[0]) && isDigit(time[1]) && time[2] == ':' &&
           isDigit(time[3]) && isDigit(time[4]) && text::minutesOf(time).has_value();
}

bool isDurationValue(const boost::json::value& value) {
    auto number = store::numberOf(value);
    // A fractional value fails isWholeNumber, so 30 passes while 0, 30.5 and anything above
    // kLongestOffset (5,270,400,000 minutes) fail.
    return number && store::isWholeNumber(value) && *number >= 1 && *number <= kLongestOffset;
}

std::optional<std::string> dateTimeValue(const boost::json::value* value) {
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    std::string_view text = value->get_string();
    // Only length 16 (no seconds) or 19 (with seconds) with 'T' at index 10 is accepted, and
    // toMillis must also parse it; a 16-character value such as "YYYY-MM-DDT09:30" comes back as
    // "YYYY-MM-DDT09:30:00".
    bool shape = (text.size() == 16 || text.size() == 19) && text[10] == 'T';
    if (!shape || !text::toMillis(text)) {
        return std::nullopt;
    }
    return text.size() == 16 ? std::string(text) + ":00" : std::string(text);
}

std::optional<std::string> untilValue(const boost::json::value* value) {
    if (!value || !value->is_string() || value->get_string().size() < 16) {
        return std::nullopt;
    }
    std::string_view text = value->get_string();
    // Keeps the first 19 characters when a seconds colon sits at index 16, else the first 16, so
    // any trailing fraction or zone is dropped before the head is checked: "…T09:30:00.000Z" keeps
    // "…T09:30:00".
    boost::json::value head(text.substr(0, text.size() >= 19 && text[16] == ':' ? 19 : 16));
    return dateTimeValue(&head);
}

std::optional<long long> offsetValue(const boost::json::value* value) {
    auto number = value ? store::numberOf(*value) : std::nullopt;
    // Unlike durations, negative and fractional offsets are accepted; the bound keeps llround in
    // range and rounds to whole minutes, so -14.6 gives -15.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kLongestOffset) {
        return std::nullopt;
    }
    return std::llround(*number);
}

std::optional<boost::json::object> reminderValue(const boost::json::object& reminder) {
    const boost::json::value* at = store::member(reminder, "at");
    const boost::json::value* offset = store::member(reminder, "offset");
    bool hasAt = at && !at->is_null();
    bool hasOffset = offset && !offset->is_null();
    // Exactly one of `at` and `offset` must be non-null; a null member counts as absent, and both
    // or neither give nothing.
    if (hasAt == hasOffset) {
        return std::nullopt;
    }
    if (hasAt) {
        auto time = dateTimeValue(at);
        // The result holds only the chosen key, so other members of the input, such as `from`, are
        // not carried over.
        return time ? std::optional(boost::json::object{{"at", *time}}) : std::nullopt;
    }
    auto minutes = offsetValue(offset);
    return minutes ? std::optional(boost::json::object{{"offset", *minutes}}) : std::nullopt;
}

void checkScheduleValues(const boost::json::object& view) {
    if (const auto* time = store::member(view, "time"); time && !isTimeValue(*time)) {
        throw engine::invalid("Bad time", "time");
    }
    if (const auto* duration = store::member(view, "duration");
        duration && !isDurationValue(*duration)) {
        throw engine::invalid("Bad duration", "duration");
    }
    // The normalized reminder is discarded here; only whether reminderValue accepts it matters.
    if (const auto* reminder = store::member(view, "reminder");
        reminder && !(reminder->is_object() && reminderValue(reminder->get_object()))) {
        throw engine::invalid("Bad reminder", "reminder");
    }
    if (const auto* repeat = store::member(view, "repeat");
        repeat && !(repeat->is_string() && isRepeat(repeat->get_string()))) {
        throw engine::invalid("Bad repeat", "repeat");
    }
}

} // namespace wenlo::todos
