/*
 * Defines the journal's reflection modes and the three question slots an entry's details hold,
 * plus the edits that change them. Each slot has a prompt key, the question as worded for that
 * entry, and an answer key; a slot with no stored prompt falls back to its mode's default
 * question. Edits return changed copies of the details. switchMode and applyQuestions refuse once
 * any slot has an answer, and replaceQuestion refuses if its own slot does. The file also plans
 * weekly and monthly review entries and reads and writes prompt sets kept as JSON bodies of
 * notebook templates.
 */
#include "views/journal_reflection.hpp"

#include "engine/op_error.hpp"
#include "store/details.hpp"
#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/utf8.hpp"
#include "views/journal_entries.hpp"
#include "views/journal_index.hpp"

#include <algorithm>

namespace wenlo::views {
namespace {

// One hint per slot, shown only when that slot's question is the daily mode's default in the same
// slot.
const std::vector<std::string> kDailyHints = {
    "Name a feeling and a moment or situation behind it. Mixed feelings are welcome.",
    "A particular person, moment or small comfort. It is okay if nothing comes to mind.",
    "Maybe rest, help from someone, or one small step. It does not have to be a task."};

const std::string kPlainHint = "A few honest words are enough. You can leave this blank.";

// The cycle replaceQuestion steps through.
const std::vector<std::string> kAlternatives = {
    "What is asking for my attention right now?",
    "What was a small moment I want to remember?",
    "What would I say to a friend in my situation?",
    "What can I give myself permission to leave unfinished?",
    "What helped me feel connected?",
    "What do I need a little more or less of?"};

std::string detail(const json::object& details, std::string_view key) {
    const auto* value = store::stringMember(details, key);
    return value ? std::string(*value) : std::string();
}

// A whitespace-only answer counts as no answer.
bool anyAnswer(const json::object& details) {
    return std::any_of(reflectionSlots().begin(), reflectionSlots().end(), [&](const Slot& slot) {
        return !store::isBlank(detail(details, slot.answerKey));
    });
}

// The question a slot shows, or empty when it shows none.
std::string shownQuestion(const json::object& details, std::size_t slot) {
    // A stored prompt wins even when empty, and then the slot shows no question.
    if (const auto* prompt = store::stringMember(details, reflectionSlots()[slot].promptKey)) {
        return std::string(*prompt);
    }
    // reflectionMode throws `invalid` for an unknown mode id.
    const auto& questions = reflectionMode(modeOf(details)).questions;
    // The free mode has no questions, so its slots fall back to empty.
    return slot < questions.size() ? questions[slot] : std::string();
}

// Takes its argument by value, so the caller's details stay unchanged.
json::object withoutPrompts(json::object details) {
    for (const auto& slot : reflectionSlots()) {
        details.erase(slot.promptKey);
    }
    return details;
}

} // namespace

const std::vector<ReflectionMode>& reflectionModes() {
    static const std::vector<ReflectionMode> modes = {
        {"daily",
         "Daily",
         {"What am I feeling, and what has shaped that feeling?",
          "What is one small thing I appreciated today?", "What would support me next?"}},
        {"morning",
         "Morning",
         {"How am I arriving into today?", "What would make today meaningful?",
          "What support or space might I need today?"}},
        {"evening",
         "Evening",
         {"What stayed with me from today?", "What is one thing I appreciated?",
          "What can I set down for tonight?"}},
        {"free", "Free writing", {}},
        {"weekly",
         "Weekly review",
         {"What mattered to me this week?", "What was difficult, and what helped?",
          "What would I like to carry into next week?"}},
        {"monthly",
         "Monthly review",
         {"What mattered to me this month?", "What challenged me, and what supported me?",
          "What would I like to carry into next month?"}},
    };
    return modes;
}

const ReflectionMode& reflectionMode(std::string_view id) {
    for (const auto& mode : reflectionModes()) {
        if (mode.id == id) {
            return mode;
        }
    }
    throw engine::invalid("Choose a valid reflection mode", "checkInMode");
}

std::string modeOf(const json::object& details) {
    std::string mode = detail(details, "checkInMode");
    // Missing or empty checkInMode reads as "daily".
    return mode.empty() ? "daily" : mode;
}

const std::vector<Slot>& reflectionSlots() {
    static const std::vector<Slot> slots = {{"promptFeelings", "reflectionFeelings"},
                                            {"promptAppreciation", "reflectionAppreciation"},
                                            {"promptNext", "reflectionNext"}};
    return slots;
}

std::vector<Question> entryQuestions(const json::object& details) {
    std::vector<Question> questions;
    bool daily = modeOf(details) == "daily";
    const auto& dailyQuestions = reflectionMode("daily").questions;
    for (std::size_t slot = 0; slot < reflectionSlots().size(); ++slot) {
        std::string text = shownQuestion(details, slot);
        if (text.empty()) {
            continue;
        }
        const std::string& answerKey = reflectionSlots()[slot].answerKey;
        // Daily mode with the daily default question gets the matching hint; a custom question,
        // such as one applyQuestions set under "daily", gets the plain hint.
        std::string hint = daily && text == dailyQuestions[slot] ? kDailyHints[slot] : kPlainHint;
        questions.push_back({text, hint, answerKey, detail(details, answerKey)});
    }
    return questions;
}

// Fills each missing prompt key with the question shown now and never overwrites a key already
// present, whatever its value.
json::object withPrompts(const json::object& details) {
    json::object result = details;
    for (std::size_t slot = 0; slot < reflectionSlots().size(); ++slot) {
        const std::string& key = reflectionSlots()[slot].promptKey;
        std::string text = shownQuestion(details, slot);
        if (!store::member(result, key) && !text.empty()) {
            result[key] = text;
        }
    }
    return result;
}

json::object switchMode(const json::object& details, std::string_view mode) {
    // The mode is checked first, so an unknown mode throws before answers are looked at.
    const ReflectionMode& target = reflectionMode(mode);
    if (anyAnswer(details)) {
        throw engine::invalid("Keep the questions attached to your answers. Start a new entry to "
                              "use a different reflection.");
    }
    // Old prompts are removed so a mode with fewer questions, like "free" with none, leaves none
    // behind.
    json::object result = withoutPrompts(details);
    result["checkInMode"] = target.id;
    for (std::size_t slot = 0; slot < target.questions.size(); ++slot) {
        result[reflectionSlots()[slot].promptKey] = target.questions[slot];
    }
    return result;
}

json::object replaceQuestion(const json::object& details, int slot) {
    // `slot` counts from 1.
    if (slot < 1 || slot > int(reflectionSlots().size())) {
        throw engine::invalid("Choose a question from 1 to 3");
    }
    std::size_t index = std::size_t(slot - 1);
    if (!store::isBlank(detail(details, reflectionSlots()[index].answerKey))) {
        throw engine::invalid("Only unanswered questions can be replaced.");
    }
    json::object result = details;
    // The result stores every shown question as a prompt, not only the replaced one.
    for (std::size_t each = 0; each < reflectionSlots().size(); ++each) {
        std::string text = shownQuestion(details, each);
        if (!text.empty()) {
            result[reflectionSlots()[each].promptKey] = text;
        }
    }
    std::string current = shownQuestion(details, index);
    auto found = std::find(kAlternatives.begin(), kAlternatives.end(), current);
    // A question not in the list starts the cycle at index 0; the last one (index 5) wraps to (5 +
    // 1) % 6 = 0.
    std::size_t next =
        found == kAlternatives.end()
            ? 0
            : (std::size_t(found - kAlternatives.begin()) + 1) % kAlternatives.size();
    result[reflectionSlots()[index].promptKey] = kAlternatives[next];
    return result;
}

json::object applyQuestions(const json::object& details,
                            const std::vector<std::string>& questions) {
    if (anyAnswer(details)) {
        throw engine::invalid("Answered questions keep their original wording. Use a new entry "
                              "for a different prompt set.");
    }
    // Exactly one question per slot; the texts are stored as given.
    if (questions.size() != reflectionSlots().size()) {
        throw engine::invalid("Write three questions of 1–200 characters each.");
    }
    json::object result = withoutPrompts(details);
    // A custom set is shown in daily mode, where its questions get the plain hint unless one
    // equals the daily default in its slot.
    result["checkInMode"] = "daily";
    for (std::size_t slot = 0; slot < questions.size(); ++slot) {
        result[reflectionSlots()[slot].promptKey] = questions[slot];
    }
    return result;
}

json::object newEntryDetails(std::string_view day, std::string_view mode,
                             const std::optional<std::string>& reviewStart,
                             const std::optional<std::string>& reviewEnd) {
    // The date is checked before the mode.
    if (!text::isValidDay(day)) {
        throw engine::invalid("Choose an entry date", "date");
    }
    // switchMode validates the mode and stores its questions as the new entry's prompts.
    json::object details = switchMode(store::defaultDetails("journal", day), mode);
    // The review range is stored only when both ends are given.
    if (reviewStart && reviewEnd) {
        details["reviewStart"] = *reviewStart;
        details["reviewEnd"] = *reviewEnd;
    }
    return details;
}

ReviewPlan reviewPlan(const store::StatePtr& state, std::string_view anchor,
                      std::string_view period, std::string_view today) {
    ReviewPlan plan;
    // periodRange throws for a bad anchor or period before any entry is scanned, so past it the
    // period is "week" or "month".
    std::tie(plan.start, plan.end) = periodRange(anchor, period);
    plan.mode = period == "week" ? "weekly" : "monthly";
    // Entries come newest first, so the newest matching review wins; an existing one returns with
    // only its id set, and title and date stay empty.
    for (const auto& entry : journalEntries(state)) {
        if (!entry->archived && modeOf(entry->details) == plan.mode &&
            detail(entry->details, "reviewStart") == plan.start &&
            detail(entry->details, "reviewEnd") == plan.end) {
            plan.id = entry->record->id();
            return plan;
        }
    }
    std::string name = period == "week" ? "Weekly review · " : "Monthly review · ";
    // freeEntryTitle adds " · 2" and so on if the name is already taken.
    plan.title = freeEntryTitle(state, name + plan.start);
    // Days compare as "YYYY-MM-DD" text: before the period's end the review is dated today,
    // otherwise on its last day.
    plan.date = today < plan.end ? std::string(today) : plan.end;
    return plan;
}

// A non-object notebook, no templates, or a malformed template is skipped without error.
std::vector<PromptSet> promptSets(const json::value& notebook) {
    std::vector<PromptSet> sets;
    const auto* object = notebook.if_object();
    const auto* templates = object ? store::arrayMember(*object, "templates") : nullptr;
    if (!templates) {
        return sets;
    }
    for (const auto& each : *templates) {
        const auto* item = each.if_object();
        const auto* id = item ? store::stringMember(*item, "id") : nullptr;
        const auto* name = item ? store::stringMember(*item, "name") : nullptr;
        const auto* body = item ? store::stringMember(*item, "body") : nullptr;
        if (!id || !name || !body || !id->starts_with("prompts:")) {
            continue;
        }
        auto parsed = store::parseJson(*body);
        const auto* shape = parsed ? parsed->if_object() : nullptr;
        const auto* version = shape ? store::member(*shape, "version") : nullptr;
        const auto* kind = shape ? store::stringMember(*shape, "kind") : nullptr;
        const auto* questions = shape ? store::arrayMember(*shape, "questions") : nullptr;
        // The body must be a JSON object with version 1, that kind, and exactly three string
        // questions; their lengths are not checked again here.
        if (!version || store::numberOf(*version) != 1.0 || !kind ||
            *kind != "wenlo-journal-prompts" || !questions || questions->size() != 3 ||
            !std::all_of(questions->begin(), questions->end(),
                         [](const json::value& q) { return q.is_string(); })) {
            continue;
        }
        PromptSet set{std::string(*id), std::string(*name), {}};
        for (const auto& question : *questions) {
            set.questions.emplace_back(question.get_string());
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

std::string promptSetBody(std::string_view name, const std::vector<std::string>& questions) {
    // The name is measured after collapseSpace, with utf16Length.
    std::size_t nameLength = text::utf16Length(store::collapseSpace(name));
    if (nameLength < 1 || nameLength > 100) {
        throw engine::invalid("Give this prompt set a name of 1–100 characters.", "name");
    }
    json::array list;
    for (const auto& question : questions) {
        std::string trimmed = store::collapseSpace(question);
        // Each question is checked and stored in its collapsed form.
        if (trimmed.empty() || text::utf16Length(trimmed) > 200) {
            throw engine::invalid("Write three questions of 1–200 characters each.", "questions");
        }
        list.emplace_back(trimmed);
    }
    // The count is checked after the texts, so a bad question is reported before a wrong count.
    if (list.size() != 3) {
        throw engine::invalid("Write three questions of 1–200 characters each.", "questions");
    }
    // The same shape promptSets accepts; the name is not part of the body.
    return store::toJson(json::object{
        {"version", 1}, {"kind", "wenlo-journal-prompts"}, {"questions", std::move(list)}});
}

} // namespace wenlo::views
