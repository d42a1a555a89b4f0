#pragma once
// The command palette's rows: scopes and prefixes, the rewriting of create queries, the commands'
// scores, the create rows, the record rows of the journal's entries and how they are grouped,
// ordered and cut.

#include "store/snapshot.hpp"
#include "store/store_state.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::views {

struct PaletteCommand {
    std::string id;
    std::string label;
    std::string group;                 // `Create`, `Go to` or `Commands`
    bool takesArg = false;             // a create command that takes the typed text as its title
    std::vector<std::string> keywords;
    std::string kbd;
};

struct PaletteRow {
    std::string key;
    std::string group;
    int score = 0;
    std::string kind; // record, command, goto, create, new-note
    std::string label;
    std::string meta;
    std::string snippet;
    std::string kbd;
    std::string cmd;
    std::optional<std::string> arg;
    std::string id;
    std::string type;
};

struct PaletteRequest {
    std::string query;
    std::string scope = "all"; // all, commands or create
    std::vector<PaletteCommand> commands; // the interface's, in their order
    std::string today;
    std::vector<std::string> recent;
    std::map<std::string, double> usage;
};

struct PaletteResults {
    std::vector<PaletteRow> rows;
    std::optional<std::string> createTitle; // the Ctrl/⌘ Enter title
};

// 92 when the query equals the label, 85 when the label starts with it, 75 when every query word
// begins a label word, 60 when every query word begins a label word or keyword, else 0.
int commandScore(std::string_view query, std::string_view label,
                 const std::vector<std::string>& keywords);

// The palette's rows for one keystroke. `notebook` (null when absent) holds the templates and
// the attachments whose names find their entries.
PaletteResults paletteResults(const store::StatePtr& state, const store::PiecePtr& notebook,
                              const PaletteRequest& request);

} // namespace wenlo::views
