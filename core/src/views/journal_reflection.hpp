#pragma once
// Reflection modes and their questions, the rules for changing an entry's mode and questions,
// the details of a new entry, the review of a period, and the user's prompt sets.

#include "store/json.hpp"
#include "store/store_state.hpp"

#include <optional>
#include <string>
#include <vector>

namespace wenlo::views {

namespace json = boost::json;

struct ReflectionMode {
    std::string id;
    std::string label;
    std::vector<std::string> questions; // none for free writing
};

const std::vector<ReflectionMode>& reflectionModes();
// The mode of this id; `invalid` "Choose a valid reflection mode" for another.
const ReflectionMode& reflectionMode(std::string_view id);
// The details' mode (absent reads as daily).
std::string modeOf(const json::object& details);

// The details keys of the three slots: prompt and answer.
struct Slot {
    std::string promptKey;
    std::string answerKey;
};
const std::vector<Slot>& reflectionSlots();

struct Question {
    std::string text;
    std::string hint;
    std::string answerKey;
    std::string answer;
};

// The questions an entry shows: for each slot the stored prompt, else the mode's question.
std::vector<Question> entryQuestions(const json::object& details);

// The rules below return new details or throw `invalid` with the user's message.
// Another reflection mode; refused once any answer is written.
json::object switchMode(const json::object& details, std::string_view mode);
// The next alternative question in slot 1–3; only for unanswered slots.
json::object replaceQuestion(const json::object& details, int slot);
// A prompt set's three questions in daily mode; refused once any answer is written.
json::object applyQuestions(const json::object& details, const std::vector<std::string>& questions);
// Writes the shown questions into every missing prompt (a mode without questions stays as it is).
json::object withPrompts(const json::object& details);

// The details of a new entry: the journal defaults for the day in the mode (daily by default),
// with the review period when given.
json::object newEntryDetails(std::string_view day, std::string_view mode,
                             const std::optional<std::string>& reviewStart = {},
                             const std::optional<std::string>& reviewEnd = {});

// The review entry of a period: the existing one, or what a new one is called and dated.
struct ReviewPlan {
    std::string start;
    std::string end;
    std::string mode;              // weekly or monthly
    std::optional<std::string> id; // the existing review entry
    std::string title;             // for a new one (already made free)
    std::string date;              // for a new one: the period's end, or today before it
};
ReviewPlan reviewPlan(const store::StatePtr& state, std::string_view anchor,
                      std::string_view period, std::string_view today);

// Prompt sets: notebook templates with id "prompts:<uuid>" whose body is the prompt-set JSON.
struct PromptSet {
    std::string id;
    std::string name;
    std::vector<std::string> questions;
};
std::vector<PromptSet> promptSets(const json::value& notebook);
// Checks a new prompt set and returns its template body text.
std::string promptSetBody(std::string_view name, const std::vector<std::string>& questions);

} // namespace wenlo::views
