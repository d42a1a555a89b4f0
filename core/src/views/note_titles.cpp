/*
 * Decides whether a note's text opens with its own title as a level-1 heading. titledText finds
 * the first non-blank line. For records that takesPart accepts, it compares the normalised heading
 * with the normalised page title, or with the long form of a dated note's date. A titled text with
 * only white space after the heading also counts as empty.
 */
#include "views/note_titles.hpp"

#include "store/names.hpp"
#include "store/record_types.hpp"
#include "store/store_state.hpp"
#include "text/date_formats.hpp"
#include "views/lookup_tables.hpp"

namespace wenlo::views {
namespace {

// Items take part only with a body facet. Other records take part when they are topics, or pages
// whose registered type sits in the notes tree.
bool takesPart(const store::Record& record) {
    if (record.type() == "item") {
        return store::hasFacet(record, "body");
    }
    const store::RecordType* type = store::recordType(record.type());
    return record.type() == "topic" || (store::isPage(record) && type && type->tree == "notes");
}

// The long form of a dated note's date ("Tuesday, 3 February 2027").
std::optional<std::string> dateTitle(const store::Record& record) {
    const store::json::object* body = record.object("body");
    const store::json::string* day = body ? store::stringMember(*body, "date") : nullptr;
    return day ? text::longDate(std::string_view(*day)) : std::nullopt;
}

} // namespace

TitledText titledText(const store::Record& record, std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    // Text of only white space is untitled but empty. Text that doesn't take part or doesn't start
    // with "# " gets both flags false.
    if (start == std::string_view::npos) {
        return {false, true};
    }
    // find_first_of gives npos when there is no line break, so min clamps the line end to the text
    // size.
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, lineEnd - start);
    if (!takesPart(record) || !line.starts_with("# ")) {
        return {};
    }
    const std::string heading = store::normalizeName(line.substr(2));
    const std::optional<std::string> date = dateTitle(record);
    // A dated note whose body date is 3 February 2027 counts as titled with "# Tuesday, 3 February
    // 2027" even when its page title differs.
    const bool titled = heading == store::normalizeName(pageTitle(record)) ||
                        (date && heading == store::normalizeName(*date));
    const bool empty =
        titled && text.find_first_not_of(" \t\r\n", lineEnd) == std::string_view::npos;
    return {titled, empty};
}

} // namespace wenlo::views
