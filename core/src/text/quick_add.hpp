#pragma once
// The quick-add phrase: "Call Alex #home fri 17:00 remind 1h" becomes a todo with a title, a
// context, a day, a time, a reminder and the pieces ("chips") that were recognised.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wenlo::text {

// What quick add needs to know about the store: tags, handles and people.
class QuickAddDirectory {
public:
    struct Person {
        std::string id;
        std::string shortName;
        std::string handle;
    };

    virtual ~QuickAddDirectory() = default;
    // The project or place with this lower-case tag.
    virtual std::optional<std::string> tagOwner(std::string_view tag) const = 0;
    // The person or organisation with this lower-case handle.
    virtual std::optional<std::string> handleOwner(std::string_view handle) const = 0;
    // The one non-archived person other than the user whose short name or handle, folded, equals
    // the word folded; nothing when none or several do.
    virtual std::optional<Person> personNamed(std::string_view word) const = 0;
};

struct QuickChip {
    std::string
        kind; // context, unknown-tag, person, reminder, duration, deadline, repeat, time, day
    std::size_t start = 0; // byte offsets in the whole text
    std::size_t end = 0;
    std::string raw;
    std::variant<std::monostate, std::string, long long> value;
    std::optional<std::string> id;
};

struct QuickReminder {
    std::optional<std::string> at;   // a local date-time
    std::optional<long long> offset; // negative minutes
};

struct QuickSuggestion {
    std::string id;
    std::string label;
    std::string word;
    std::size_t start = 0; // byte offsets in the whole text
    std::size_t end = 0;
    std::string insert;
};

struct QuickParse {
    std::string kind = "todo"; // or "note"
    std::string title;
    std::vector<std::string> people;
    std::vector<QuickChip> chips;
    std::optional<std::string> context;
    std::optional<std::string> day;
    std::optional<std::string> time;
    std::optional<long long> duration;
    std::optional<QuickReminder> reminder;
    std::optional<std::string> deadline;
    std::optional<std::string> repeat;
    std::optional<QuickSuggestion> suggestion;
};

// Parses a phrase typed on `today`; without a directory no tag, handle or person is known.
QuickParse parseQuick(std::string_view text, std::string_view today,
                      const QuickAddDirectory* directory);

// The text with the byte range [start, end) replaced; nothing when the range does not fit the text.
std::optional<std::string> replaceRange(std::string_view text, std::size_t start, std::size_t end,
                                        std::string_view replacement);
// The text with the suggestion's word replaced by its "@handle".
std::optional<std::string> acceptSuggestion(std::string_view text,
                                            const QuickSuggestion& suggestion);
// The text with the chip's words put in double quotes, so the next parse keeps them in the title.
std::optional<std::string> unparse(std::string_view text, const QuickChip& chip);

} // namespace wenlo::text
