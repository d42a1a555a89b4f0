#pragma once
// Whether a note's text begins with its title as a level-1 heading, and whether it holds anything
// else.

#include "store/record.hpp"

#include <string_view>

namespace wenlo::views {

struct TitledText {
    bool titled = false; // the first non-blank line is "# " and the title (or the note's long date)
    bool empty = false;  // blank, or titled with nothing but white space after the heading
};

// Only pages of the notes tree, topics and notes are ever titled.
TitledText titledText(const store::Record& record, std::string_view text);

} // namespace wenlo::views
