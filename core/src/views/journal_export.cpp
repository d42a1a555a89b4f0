/*
 * Builds the journal's two downloads from a list of entry ids: a readable plain-text document and
 * a CSV table. Both read their entries through entriesOf, which gives each entry with its body
 * text and fails the whole export with "not-found" if any id is missing or has no body. Mood,
 * tags, reflection mode and questions come from each entry's details through the reflection
 * helpers, so both formats show the same questions. Every CSV cell passes through csvField, which
 * quotes it and guards values a spreadsheet would read as formulas.
 */
#include "views/journal_export.hpp"

#include "engine/op_error.hpp"
#include "views/journal_entries.hpp"
#include "views/journal_reflection.hpp"

namespace wenlo::views {
namespace {

struct ExportedEntry {
    JournalEntry entry;
    std::string text;
};

// Entries keep the order of ids, and a repeated id is exported twice; the first bad id throws
// before any text is built, so no partial export comes out.
std::vector<ExportedEntry> entriesOf(const store::StoreState& state,
                                     const std::vector<std::string>& ids) {
    std::vector<ExportedEntry> entries;
    for (const auto& id : ids) {
        store::RecordPtr record = state.record(id);
        if (!record || !store::hasFacet(*record, "body")) {
            throw engine::OpError("not-found", "Record not found");
        }
        // A body facet with no stored text exports as empty text instead of failing.
        entries.push_back({readEntry(record), state.bodyText(id).value_or("")});
    }
    return entries;
}

// A missing or non-string member reads as empty, so the line or cell is left blank rather than
// omitted.
std::string detail(const json::object& details, std::string_view key) {
    const auto* value = store::stringMember(details, key);
    return value ? std::string(*value) : std::string();
}

// A spreadsheet reads a cell that begins with one of these as a formula; a leading apostrophe
// keeps it plain text.
std::string csvField(const std::string& value) {
    std::string text = value;
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    // Every field is quoted and each inner quote doubled, so commas and line breaks stay inside
    // one cell: say "hi" becomes "say ""hi""".
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        row += (index ? "," : "") + csvField(fields[index]);
    }
    // Rows end in CRLF, the common CSV line ending.
    return row + "\r\n";
}

} // namespace

std::string readableExport(const store::StoreState& state, const std::vector<std::string>& ids) {
    // The limit is checked before any record is read.
    if (ids.size() > kReadableExportLimit) {
        throw engine::invalid(
            "Export up to 1,000 entries at once. Narrow the date range or filters first.");
    }
    std::string out;
    bool first = true;
    for (const auto& [entry, text] : entriesOf(state, ids)) {
        if (!first) {
            // A line of 60 '=' goes between entries, never before the first.
            out += "\n" + std::string(60, '=') + "\n\n";
        }
        first = false;
        // An untitled entry is headed "Journal entry".
        out += (entry.title.empty() ? "Journal entry" : entry.title) + "\n";
        out += "Date: " + entry.date + "\n";
        out += "Mood: " + detail(entry.details, "mood") + "\n";
        out += "Tags: " + detail(entry.details, "tags") + "\n";
        // reflectionMode throws `invalid` for an unknown checkInMode, so one such entry fails the
        // whole export.
        out += "Reflection: " + reflectionMode(modeOf(entry.details)).label + "\n\n";
        for (const auto& question : entryQuestions(entry.details)) {
            out += question.text + "\n" + question.answer + "\n\n";
        }
        out += text;
        // A newline is added only when the text lacks one, so the next separator starts on its own
        // line.
        if (!text.empty() && text.back() != '\n') {
            out += "\n";
        }
    }
    return out;
}

std::string csvExport(const store::StoreState& state, const std::vector<std::string>& ids) {
    std::string out =
        csvRow({"Title", "Entry date", "Mood", "Tags", "Reflection", "Question 1", "Answer 1",
                "Question 2", "Answer 2", "Question 3", "Answer 3", "Notes"});
    for (const auto& [entry, text] : entriesOf(state, ids)) {
        std::vector<std::string> row = {entry.title, entry.date, detail(entry.details, "mood"),
                                        detail(entry.details, "tags"), modeOf(entry.details)};
        std::vector<Question> questions = entryQuestions(entry.details);
        // Every row gets three question/answer pairs to match the twelve header columns.
        // entryQuestions skips slots that show no question, so later questions move left: if slot
        // 2 shows none, question 3 fills columns "Question 2"/"Answer 2".
        for (std::size_t slot = 0; slot < 3; ++slot) {
            row.push_back(slot < questions.size() ? questions[slot].text : "");
            row.push_back(slot < questions.size() ? questions[slot].answer : "");
        }
        row.push_back(text);
        out += csvRow(row);
    }
    return out;
}

} // namespace wenlo::views
