#include "text/quick_add.hpp"

#include "text/ascii.hpp"

#include "text/date_parsing.hpp"
#include "text/utf8.hpp"
#include "text/words.hpp"

#include <algorithm>

namespace wenlo::text {
namespace {

// A word equal to either spelling is treated like "remind".
constexpr std::string_view alarmClock = "\xE2\x8F\xB0"; // ⏰
constexpr std::string_view alarmClockEmoji =
    "\xE2\x8F\xB0\xEF\xB8\x8F"; // ⏰ with its emoji selector

bool isTrailingMark(char c) {
    return std::string_view(".,;:!?").find(c) != std::string_view::npos;
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), word) != choices.end();
}

// The name in "#name", "#name," or "@name!": an ASCII letter (for tags) or letter or digit (for
// handles), then letters, digits or dashes, and at most one trailing punctuation mark.
std::optional<std::string_view> markedName(std::string_view word, char marker, bool digitFirst) {
    // Requiring two bytes means the name is not empty before its last character is checked.
    if (word.size() < 2 || word[0] != marker) {
        return std::nullopt;
    }
    std::string_view name = word.substr(1);
    // For example, "#work," gives "work". "#9am" fails for a tag but "@9lives" works for a handle,
    // and "#a.b" fails because '.' is not part of a name. The caller lowercases the result.
    if (isTrailingMark(name.back())) {
        name.remove_suffix(1);
    }
    if (name.empty() || !(isAsciiLetter(name[0]) || (digitFirst && isDigit(name[0])))) {
        return std::nullopt;
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return isAsciiLetter(c) || isDigit(c) || c == '-';
    });
    return plain ? std::optional<std::string_view>(name) : std::nullopt;
}

// "9:30" (a colon, not a full stop) that reads as a time.
std::optional<std::string> colonTime(std::string_view word) {
    // Only a colon qualifies here, because a word with a full stop could also be read as a date by
    // the day check.
    return word.find(':') != std::string_view::npos ? parseTime(word) : std::nullopt;
}

// "9:30" or "9.30" that reads as a time.
std::optional<std::string> clockTime(std::string_view word) {
    const std::size_t separator = word.find_first_of(":.");
    // The separator must come after one or two characters and be followed by exactly two. "9:30"
    // and "9.30" pass on to `parseTime`; "930" and "9:3" do not.
    if (separator == std::string_view::npos || separator == 0 || separator > 2 ||
        word.size() != separator + 3) {
        return std::nullopt;
    }
    return parseTime(word);
}

std::optional<std::string> repeatOf(std::string_view word) {
    // Words from two languages map to the same four repeat values.
    if (isOneOf(word, {"day", "daily", "dan"})) {
        return "daily";
    }
    if (isOneOf(word, {"week", "weekly", "teden"})) {
        return "weekly";
    }
    if (isOneOf(word, {"month", "monthly", "mesec"})) {
        return "monthly";
    }
    if (isOneOf(word, {"year", "yearly", "leto"})) {
        return "yearly";
    }
    return std::nullopt;
}

std::string withoutTrailingMark(std::string_view word) {
    if (!word.empty() && isTrailingMark(word.back())) {
        word.remove_suffix(1);
    }
    return std::string(word);
}

// One pass over the words of a phrase.
class QuickParser {
public:
    // Keeps views only, so `text` and `today` must outlive the parser. `directory` may be null,
    // and then no tag, handle or person is ever resolved.
    QuickParser(std::string_view text, std::string_view today, const QuickAddDirectory* directory)
        : text_(text), today_(today), directory_(directory) {}

    QuickParse run() {
        std::size_t from = 0;
        if (const std::optional<std::size_t> rest = afterNotePrefix()) {
            result_.kind = "note";
            from = *rest;
        }
        // The words of the text after the prefix. Their offsets are shifted below so chip
        // positions refer to the whole text.
        words_ = splitWords(text_.substr(from));
        for (Word& word : words_) {
            word.start += from;
            word.end += from;
        }
        // `consumed_` and `lower_` run parallel to `words_`, one entry per word.
        consumed_.assign(words_.size(), false);
        lower_.reserve(words_.size());
        for (const Word& word : words_) {
            lower_.push_back(lowerCase(word.text));
        }
        for (std::size_t i = 0; i < words_.size(); ++i) {
            // A word consumed by an earlier handler, such as the amount after "for", is not
            // visited again.
            if (!consumed_[i]) {
                visit(i);
            }
        }
        finish();
        return std::move(result_);
    }

private:
    // The offset after "note:" and its blanks, when the text starts with it.
    std::optional<std::size_t> afterNotePrefix() const {
        // The prefix is matched case-insensitively after leading white space. The returned offset
        // also skips the blanks after the colon.
        std::size_t pos = text_.size() - trimWhiteSpace(text_).size();
        const std::string_view prefix = text_.substr(pos, 5);
        if (lowerCase(prefix) != "note:") {
            return std::nullopt;
        }
        pos += 5;
        return pos + (text_.substr(pos).size() - trimWhiteSpace(text_.substr(pos)).size());
    }

    void visit(std::size_t i) {
        const Word& word = words_[i];
        // Tags and mentions are checked in notes too. In a note a tag produces no chip and stays
        // in the title.
        if (const auto tag = markedName(word.text, '#', false)) {
            if (result_.kind == "todo") {
                takeTag(i, lowerCase(*tag));
            }
            return;
        }
        if (const auto handle = markedName(word.text, '@', true)) {
            takeMention(i, lowerCase(*handle));
            return;
        }
        // Notes take no dates, times, reminders or repeats.
        if (result_.kind == "note") {
            return;
        }
        const std::string& lower = lower_[i];
        // When a keyword handler fails, the same word still falls through to the time and day
        // checks below.
        if ((isOneOf(lower, {"remind", "opomni"}) || word.text == alarmClock ||
             word.text == alarmClockEmoji) &&
            takeReminder(i)) {
            return;
        }
        if (isOneOf(lower, {"for", "za"}) && takeDuration(i)) {
            return;
        }
        if (isOneOf(lower, {"due", "rok"}) && takeDeadline(i)) {
            return;
        }
        if (isOneOf(lower, {"every", "vsak", "vsako", "vsaki"}) && takeRepeat(i)) {
            return;
        }
        // Only the first colon time and the first day are taken; later ones stay in the title.
        if (!result_.time) {
            if (const std::optional<std::string> time = colonTime(word.text)) {
                result_.time = time;
                addChip("time", i, i, *time);
                return;
            }
        }
        if (!result_.day) {
            // `quickAddDay` sees all remaining words and reports how many it read, so a day can
            // span several words.
            if (const auto day = quickAddDay(std::span(words_).subspan(i), today_)) {
                result_.day = day->day;
                addChip("day", i, i + day->words - 1, day->day);
            }
        }
    }

    void takeTag(std::size_t i, const std::string& tag) {
        const std::optional<std::string> owner =
            directory_ ? directory_->tagOwner(tag) : std::nullopt;
        // An unknown tag gets a chip but is not consumed, so it stays in the title. Only the first
        // known tag sets the context; later known tags get no chip and stay in the title.
        if (!owner) {
            addChip("unknown-tag", i, i, tag, std::nullopt, false);
        } else if (!result_.context) {
            result_.context = owner;
            addChip("context", i, i, tag, owner);
        }
    }

    void takeMention(std::size_t i, const std::string& handle) {
        const std::optional<std::string> owner =
            directory_ ? directory_->handleOwner(handle) : std::nullopt;
        // Each person is added once. The mention chip does not consume its word, so "@handle"
        // stays in the title. Unknown or repeated handles produce nothing.
        if (owner && std::find(result_.people.begin(), result_.people.end(), *owner) ==
                         result_.people.end()) {
            result_.people.push_back(*owner);
            addChip("person", i, i, handle, owner, false);
        }
    }

    bool takeReminder(std::size_t i) {
        std::size_t next = i + 1;
        // "at"/"ob" is skipped only if a word follows it.
        if (next + 1 < words_.size() && isOneOf(lower_[next], {"at", "ob"})) {
            ++next;
        }
        // Only one reminder per phrase. A second "remind" fails here and falls through to the
        // other checks.
        if (result_.reminder || next >= words_.size()) {
            return false;
        }
        // A clock time is kept in `atTime_` and made absolute in `finish`, once the day is known.
        if (const std::optional<std::string> time = clockTime(words_[next].text)) {
            atTime_ = time;
            result_.reminder = QuickReminder{};
            addChip("reminder", i, next, *time);
            return true;
        }
        const auto amount = parseAmountOfTime(words_[next].text, wordAfter(next));
        if (!amount) {
            return false;
        }
        // The amount may span several words, and an optional "before"/"prej" joins the chip. For
        // example, a two-word amount after "remind", followed by "before", puts four words in the
        // chip.
        std::size_t last = next + amount->words - 1;
        if (last + 1 < words_.size() && isOneOf(lower_[last + 1], {"before", "prej"})) {
            ++last;
        }
        // The offset is stored as negative minutes.
        result_.reminder = QuickReminder{std::nullopt, -amount->minutes};
        addChip("reminder", i, last, -amount->minutes);
        return true;
    }

    bool takeDuration(std::size_t i) {
        if (result_.duration || i + 1 >= words_.size()) {
            return false;
        }
        const auto amount = parseAmountOfTime(words_[i + 1].text, wordAfter(i + 1));
        if (!amount) {
            return false;
        }
        result_.duration = amount->minutes;
        // The chip covers the keyword plus all the words of the amount.
        addChip("duration", i, i + amount->words, amount->minutes);
        return true;
    }

    bool takeDeadline(std::size_t i) {
        if (result_.deadline || i + 1 >= words_.size()) {
            return false;
        }
        const auto day = quickAddDay(std::span(words_).subspan(i + 1), today_);
        if (!day) {
            return false;
        }
        result_.deadline = day->day;
        // The chip covers "due"/"rok" plus the words of the day.
        addChip("deadline", i, i + day->words, day->day);
        return true;
    }

    bool takeRepeat(std::size_t i) {
        const std::optional<std::string> repeat =
            i + 1 < words_.size() ? repeatOf(lower_[i + 1]) : std::nullopt;
        if (result_.repeat || !repeat) {
            return false;
        }
        result_.repeat = repeat;
        // The chip covers the keyword and the one repeat word.
        addChip("repeat", i, i + 1, *repeat);
        return true;
    }

    std::string_view wordAfter(std::size_t i) const {
        // Gives `parseAmountOfTime` one word of lookahead, or an empty view at the end.
        return i + 1 < words_.size() ? words_[i + 1].text : std::string_view();
    }

    // A chip over words first..last, which are consumed unless told otherwise.
    void addChip(std::string kind, std::size_t first, std::size_t last,
                 std::variant<std::monostate, std::string, long long> value,
                 std::optional<std::string> id = std::nullopt, bool consume = true) {
        // The chip's raw text is the original slice from the first word's start to the last word's
        // end, blanks in between included.
        const std::size_t start = words_[first].start;
        const std::size_t end = words_[last].end;
        result_.chips.push_back({std::move(kind), start, end,
                                 std::string(text_.substr(start, end - start)), std::move(value),
                                 std::move(id)});
        if (consume) {
            // Words `first`..`last` inclusive are marked consumed.
            std::fill(consumed_.begin() + first, consumed_.begin() + last + 1, true);
        }
    }

    void finish() {
        if (atTime_) {
            // A clock reminder is the day, or today when none was given, then "T", the time and
            // ":00".
            result_.reminder->at =
                result_.day.value_or(std::string(today_)) + "T" + *atTime_ + ":00";
        }
        // A time with no duration gets 30 minutes, and a time with no day is placed on today.
        if (result_.time && !result_.duration) {
            result_.duration = 30;
        }
        if (result_.time && !result_.day) {
            result_.day = std::string(today_);
        }
        std::string title;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            if (!consumed_[i]) {
                // Unconsumed words are joined with single blanks, whatever spacing the original
                // had.
                title += title.empty() ? "" : " ";
                title += words_[i].text;
            }
        }
        // When a consumed word leaves a lone mark at the end, as in "pay rent !", the blank before
        // it goes: "pay rent!".
        if (title.size() >= 2 && isTrailingMark(title.back()) && title[title.size() - 2] == ' ') {
            title.erase(title.size() - 2, 1);
        }
        result_.title = std::move(title);
        // Orders chips by start offset, keeping insertion order for ties.
        std::stable_sort(result_.chips.begin(), result_.chips.end(),
                         [](const QuickChip& a, const QuickChip& b) { return a.start < b.start; });
        if (result_.kind == "todo" && directory_) {
            suggestPerson();
        }
    }

    void suggestPerson() {
        for (std::size_t i = 0; i < words_.size(); ++i) {
            // Checks the first unconsumed word of three or more code points, trailing mark
            // removed, that is not a mention or tag and names a person not already linked. Only
            // that first match becomes the suggestion.
            const std::string word = withoutTrailingMark(words_[i].text);
            if (consumed_[i] || codePointCount(word) < 3 || word.starts_with('@') ||
                word.starts_with('#')) {
                continue;
            }
            const std::optional<QuickAddDirectory::Person> person = directory_->personNamed(word);
            if (person && std::find(result_.people.begin(), result_.people.end(), person->id) ==
                              result_.people.end()) {
                result_.suggestion = QuickSuggestion{
                    person->id,      "Link @" + person->shortName + "?", word,
                    words_[i].start, words_[i].start + word.size(),      "@" + person->handle};
                return;
            }
        }
    }

    std::string_view text_;
    std::string_view today_;
    const QuickAddDirectory* directory_;
    std::vector<Word> words_;
    std::vector<std::string> lower_;
    std::vector<bool> consumed_;
    // The clock time of a reminder, held until `finish` knows the day.
    std::optional<std::string> atTime_;
    QuickParse result_;
};

} // namespace

QuickParse parseQuick(std::string_view text, std::string_view today,
                      const QuickAddDirectory* directory) {
    return QuickParser(text, today, directory).run();
}

std::optional<std::string> replaceRange(std::string_view text, std::size_t start, std::size_t end,
                                        std::string_view replacement) {
    // Gives nothing for a reversed range or one running past the text's end.
    if (start > end || end > text.size()) {
        return std::nullopt;
    }
    return std::string(text.substr(0, start)) + std::string(replacement) +
           std::string(text.substr(end));
}

std::optional<std::string> acceptSuggestion(std::string_view text,
                                            const QuickSuggestion& suggestion) {
    return replaceRange(text, suggestion.start, suggestion.end, suggestion.insert);
}

std::optional<std::string> unparse(std::string_view text, const QuickChip& chip) {
    // Replaces the chip's span with its raw words wrapped in double quotes. The chip's offsets
    // must still match `text`.
    return replaceRange(text, chip.start, chip.end, "\"" + chip.raw + "\"");
}

} // namespace wenlo::text
