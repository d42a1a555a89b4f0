/*
 * Computes the command palette's rows for a typed query. paletteResults builds the command list
 * (two built-ins, notebook template commands, then the shell's commands) and reads the query's
 * prefixes to pick a scope. It then hands off to one of four builders: commands only, create only,
 * an empty query's suggestions and recents, or a full search. The full search merges search-index
 * hits, scored commands and create rows, orders them with Ranking, caps rows per type, appends
 * entries found by the journal's text scan, and moves an exact title match to the front.
 * Attachment names are cached across calls behind a static mutex, keyed on the notebook piece
 * pointer.
 */
#include "views/palette.hpp"

#include "store/names.hpp"
#include "text/dates.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"
#include "views/entry_search.hpp"
#include "views/journal_reflection.hpp"
#include "views/search_index.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

namespace wenlo::views {
namespace {

const std::string kOpen = "\xE2\x80\x98";  // ‘
const std::string kClose = "\xE2\x80\x99"; // ’
const std::string kEllipsis = "\xE2\x80\xA6";
// kRowsPerType caps record rows of one type in queryAllScope. kExtraEntries caps rows added by
// addEntrySearch. kRecentRows caps the recent entries shown for an empty query.
constexpr std::size_t kRowsPerType = 30;
constexpr std::size_t kExtraEntries = 30;
constexpr std::size_t kRecentRows = 6;

// Trims code point by code point, as judged by store::isSpaceCodePoint. The backward scan steps
// over UTF-8 continuation bytes (10xxxxxx) to reach the lead byte of the last code point before
// testing it.
std::string trim(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!store::isSpaceCodePoint(text::nextCodePoint(text, next))) {
            break;
        }
        start = next;
    }
    std::size_t end = text.size();
    while (end > start) {
        std::size_t back = end - 1;
        // back never moves below start, so the backward scan can't reach into the part the forward
        // scan already trimmed.
        while (back > start && (std::uint8_t(text[back]) & 0xC0) == 0x80) {
            --back;
        }
        std::size_t at = back;
        if (!store::isSpaceCodePoint(text::nextCodePoint(text, at))) {
            break;
        }
        end = back;
    }
    return std::string(text.substr(start, end - start));
}

// Only the text side is lowered, and only ASCII letters. The prefix must already be lowercase:
// "Note: x" matches "note:".
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Drops one trailing ellipsis, so a label like "Move to…" compares without it.
std::string withoutEllipsis(std::string_view label) {
    if (label.size() >= kEllipsis.size() &&
        label.substr(label.size() - kEllipsis.size()) == kEllipsis) {
        label.remove_suffix(kEllipsis.size());
    }
    return std::string(label);
}

// Words split at blanks and "›".
std::vector<std::string> commandWords(std::string_view normal) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < normal.size();) {
        // A space advances one byte and the separator advances its three UTF-8 bytes. Runs of
        // separators produce no empty words.
        if (normal[at] == ' ' || startsWith(normal.substr(at), "\xE2\x80\xBA")) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
            at += normal[at] == ' ' ? 1 : 3;
            continue;
        }
        word += normal[at++];
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// True when every query word is a prefix of some label word; an empty query gives false. For
// example, "ne en" against "new entry" is true.
bool everyWordBegins(const std::vector<std::string>& query, const std::vector<std::string>& words) {
    return !query.empty() && std::all_of(query.begin(), query.end(), [&](const std::string& part) {
        return std::any_of(words.begin(), words.end(),
                           [&](const std::string& word) { return startsWith(word, part); });
    });
}

// The query after the scope's prefix, and whether it was rewritten into a create query.
struct ReadQuery {
    std::string scope;
    std::string query;
    bool rewritten = false;
};

// A leading ">" or "+" overrides the request's scope with commands or create. A type prefix such
// as "note:" is then rewritten into "new entry <rest>" and flagged. For example, "+note: Trip"
// gives scope create and query "new entry Trip", with rewritten true.
ReadQuery readQuery(const PaletteRequest& request) {
    ReadQuery read{request.scope, trim(request.query)};
    if (startsWith(read.query, ">")) {
        read = {"commands", trim(std::string_view(read.query).substr(1))};
    } else if (startsWith(read.query, "+")) {
        read = {"create", trim(std::string_view(read.query).substr(1))};
    }
    for (std::string_view prefix : {"note:", "document:", "contact:", "entry:", "book:"}) {
        if (startsWithNoCase(read.query, prefix)) {
            // The outer trim removes the trailing blank when nothing follows the prefix, so
            // "note:" becomes "new entry".
            read.query = trim("new entry " + trim(read.query.substr(prefix.size())));
            read.rewritten = true;
            return read;
        }
    }
    if (startsWithNoCase(read.query, "new note ")) {
        // 9 is the length of "new note ". This check is only reached when no type prefix matched,
        // since that branch returns early.
        read.query = "new entry " + trim(read.query.substr(9));
        read.rewritten = true;
    }
    return read;
}

// The typed text after the first `count` words, as typed.
std::string afterWords(std::string_view query, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t word = 0; word < count; ++word) {
        while (at < query.size() && query[at] == ' ') {
            ++at;
        }
        while (at < query.size() && query[at] != ' ') {
            ++at;
        }
    }
    return trim(query.substr(at));
}

// Splits at single spaces and drops empty pieces. It is used to count how many words a create
// label has.
std::vector<std::string> parts(std::string_view normal) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < normal.size()) {
        std::size_t end = std::min(normal.find(' ', start), normal.size());
        if (end > start) {
            words.emplace_back(normal.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// The two built-ins come first, then one Create command per template with an id and a name, then
// the shell's commands in their given order.
std::vector<PaletteCommand> allCommands(const store::PiecePtr& notebook,
                                        const std::vector<PaletteCommand>& shell) {
    std::vector<PaletteCommand> commands = {
        {"create.note", "New entry", "Create", true, {"write", "capture", "add"}, ""},
        {"go.daily", "Today's entry", "Go to", false, {"daily", "journal", "today"}, ""},
    };
    if (notebook) {
        std::set<std::string> promptIds;
        for (const auto& set : promptSets(notebook->value())) {
            promptIds.insert(set.id);
        }
        const auto* object = notebook->value().if_object();
        const auto* templates = object ? store::arrayMember(*object, "templates") : nullptr;
        // A missing notebook object or templates array leaves the loop empty.
        for (const auto& each : templates ? *templates : store::json::array()) {
            const auto* item = each.if_object();
            const auto* id = item ? store::stringMember(*item, "id") : nullptr;
            const auto* name = item ? store::stringMember(*item, "name") : nullptr;
            // A template whose id is also a prompt set's id gets no command.
            if (id && name && !promptIds.count(std::string(*id))) {
                commands.push_back({"template:" + std::string(*id),
                                    "New entry from " + std::string(*name), "Create", true, {}, ""});
            }
        }
    }
    commands.insert(commands.end(), shell.begin(), shell.end());
    return commands;
}

// Create commands are kept out of the commands scope and are turned into create rows instead.
bool isCreate(const PaletteCommand& command) {
    return command.group == "Create";
}

// The "cmd:" key prefix keeps these rows distinct from "create:" and "record:" rows. "Go to"
// commands get kind goto, which kindRank puts first on equal scores.
PaletteRow commandRow(const PaletteCommand& command, std::string group, int score) {
    PaletteRow row;
    row.key = "cmd:" + command.id;
    row.group = std::move(group);
    row.score = score;
    row.kind = command.group == "Go to" ? "goto" : "command";
    row.label = command.label;
    row.kbd = command.kbd;
    row.cmd = command.id;
    return row;
}

PaletteRow createRow(const PaletteCommand& command, std::string label, int score,
                     std::optional<std::string> arg) {
    PaletteRow row;
    row.key = "create:" + command.id;
    row.group = "Create";
    row.score = score;
    row.kind = "create";
    row.label = std::move(label);
    row.kbd = command.kbd;
    row.cmd = command.id;
    row.arg = std::move(arg);
    return row;
}

// The fixed score of 29 sorts this row below create matches scored 60 or 99.
PaletteRow newEntryRow(const std::string& query) {
    PaletteRow row;
    row.key = "new-note";
    row.group = "Create";
    row.score = 29;
    row.kind = "new-note";
    row.label = "New entry " + kOpen + query + kClose;
    row.cmd = "create.note";
    row.arg = query;
    return row;
}

PaletteRow entryRow(const SearchTexts& texts, std::string group, int score) {
    PaletteRow row;
    row.key = "record:" + texts.record->id();
    row.group = std::move(group);
    row.score = score;
    row.kind = "record";
    row.label = texts.title.empty() ? "Untitled" : texts.title;
    row.id = texts.record->id();
    row.type = texts.type;
    return row;
}

// A lower rank sorts earlier. Types not listed return -1, so they sort before every listed type.
int typeRank(std::string_view type) {
    static const std::vector<std::pair<std::string_view, int>> ranks = {
        {"person", 0}, {"project", 1}, {"place", 2}, {"org", 3},     {"topic", 5},
        {"note", 6},   {"todo", 7},    {"event", 10}, {"folder", 11}};
    for (const auto& [name, rank] : ranks) {
        if (name == type) {
            return rank;
        }
    }
    return -1;
}

// On equal scores, goto rows come before commands, and commands before records and creates.
int kindRank(const PaletteRow& row) {
    return row.kind == "goto" ? 0 : row.kind == "command" ? 1 : 2;
}

// A row with the index position of its record, when it shows one.
struct Candidate {
    PaletteRow row;
    std::optional<std::size_t> at;
    bool body = false; // found in its body text
};

class Ranking {
public:
    Ranking(const SearchIndex& index, const PaletteRequest& request)
        : index_(index), request_(request) {}

    // Orders by higher score, then kind rank, then the record tie-breakers when both rows are
    // records. Otherwise it orders by shorter label in code points, then by collation.
    bool before(const Candidate& a, const Candidate& b) const {
        if (a.row.score != b.row.score) {
            return a.row.score > b.row.score;
        }
        if (kindRank(a.row) != kindRank(b.row)) {
            return kindRank(a.row) < kindRank(b.row);
        }
        if (a.at && b.at) {
            return recordBefore(*a.at, *b.at);
        }
        std::size_t left = text::codePointCount(a.row.label);
        std::size_t right = text::codePointCount(b.row.label);
        if (left != right) {
            return left < right;
        }
        return text::services().collate(a.row.label, b.row.label) < 0;
    }

private:
    // Gives the absolute number of days between today and the entry's date, or nullopt when
    // daysBetween gives no count.
    std::optional<std::int64_t> distance(const SearchTexts& texts) const {
        std::optional<std::int64_t> days = text::daysBetween(request_.today, texts.date);
        if (!days) {
            return std::nullopt;
        }
        return *days < 0 ? -*days : *days;
    }

    // Compresses the usage count with log2(1+n): 0 uses gives 0, 3 uses give 2, and 7 give 3.
    double frecency(const std::string& id) const {
        auto found = request_.usage.find(id);
        return std::log2(1 + (found == request_.usage.end() ? 0 : found->second));
    }

    bool recordBefore(std::size_t a, std::size_t b) const {
        const SearchTexts& left = *index_.records[a];
        const SearchTexts& right = *index_.records[b];
        if (typeRank(left.type) != typeRank(right.type)) {
            return typeRank(left.type) < typeRank(right.type);
        }
        static const std::set<std::string_view> byLength = {"person", "project", "place", "org",
                                                            "topic",  "note",    "folder"};
        if (byLength.count(left.type)) {
            std::size_t l = text::codePointCount(left.title);
            std::size_t r = text::codePointCount(right.title);
            if (l != r) {
                return l < r;
            }
        } else if (left.type == "todo" || left.type == "event") {
            std::optional<std::int64_t> l = distance(left);
            std::optional<std::int64_t> r = distance(right);
            if (l != r) {
                // Because l != r, at least one is set. A dated record beats an undated one, and
                // distances of 2 and 5 days put the 2-day record first.
                return l && (!r || *l < *r);
            }
            if (left.type == "event" && left.date != right.date) {
                return left.date > right.date;
            }
        } else if (left.date != right.date) {
            return left.date > right.date;
        }
        double l = frecency(left.record->id());
        double r = frecency(right.record->id());
        if (l != r) {
            return l > r;
        }
        if (int titles = compareTitles(index_, a, b)) {
            return titles < 0;
        }
        return left.record->id() < right.record->id();
    }

    // These are references, so a Ranking must not outlive the index and request it was built from.
    const SearchIndex& index_;
    const PaletteRequest& request_;
};

using AttachmentNames = std::unordered_map<std::string, std::string>;

// The names of each note's attachments, normalised, kept for one notebook version.
std::shared_ptr<const AttachmentNames> attachmentNames(const store::PiecePtr& notebook) {
    // The map is rebuilt only when a different notebook pointer arrives. Callers hold a
    // shared_ptr, so a map already handed out stays alive when a rebuild replaces names.
    static std::mutex mutex;
    static store::PiecePtr last;
    static std::shared_ptr<const AttachmentNames> names = std::make_shared<AttachmentNames>();
    std::lock_guard lock(mutex);
    if (last != notebook) {
        auto made = std::make_shared<AttachmentNames>();
        last = notebook;
        const auto* object = notebook ? notebook->value().if_object() : nullptr;
        const auto* attachments = object ? store::arrayMember(*object, "attachments") : nullptr;
        for (const auto& each : attachments ? *attachments : store::json::array()) {
            const auto* item = each.if_object();
            const auto* note = item ? store::stringMember(*item, "note") : nullptr;
            const auto* name = item ? store::stringMember(*item, "name") : nullptr;
            if (note && name) {
                (*made)[std::string(*note)] += store::normalizeName(*name) + "\n";
            }
        }
        names = std::move(made);
    }
    return names;
}

std::vector<PaletteRow> commandsScope(const std::vector<PaletteCommand>& commands,
                                      const std::string& query) {
    std::vector<PaletteRow> rows;
    for (const auto& command : commands) {
        if (isCreate(command)) {
            continue;
        }
        // An empty query lists every non-create command with score 1. Otherwise commands scoring 0
        // are dropped, and the stable sort keeps command order among equal scores and label
        // lengths.
        int score = query.empty() ? 1 : commandScore(query, command.label, command.keywords);
        if (score > 0) {
            rows.push_back(commandRow(command, command.group == "Go to" ? "Go to" : "Commands",
                                      score));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const PaletteRow& a, const PaletteRow& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return text::codePointCount(a.label) < text::codePointCount(b.label);
    });
    return rows;
}

std::vector<PaletteRow> createScope(const std::vector<PaletteCommand>& commands,
                                    const std::string& query) {
    std::vector<PaletteRow> rows;
    std::string normal = store::normalizeName(query);
    for (const auto& command : commands) {
        if (!isCreate(command)) {
            continue;
        }
        // With an empty query every create command is listed. Commands taking an argument always
        // show, with the query quoted. Others show only when their normalised label contains the
        // query.
        if (query.empty()) {
            rows.push_back(createRow(command, command.label, 1, std::nullopt));
        } else if (command.takesArg) {
            rows.push_back(
                createRow(command, command.label + " " + kOpen + query + kClose, 1, query));
        } else if (store::normalizeName(command.label).find(normal) != std::string::npos) {
            rows.push_back(createRow(command, command.label, 1, std::nullopt));
        }
    }
    return rows;
}

std::vector<PaletteRow> emptyAllScope(const store::StatePtr& state,
                                      const std::vector<PaletteCommand>& commands,
                                      const PaletteRequest& request) {
    std::vector<PaletteRow> rows;
    for (const auto& command : commands) {
        if (command.id == "create.note") {
            PaletteRow row = createRow(command, command.label, 0, std::nullopt);
            row.group = "Suggested";
            rows.push_back(std::move(row));
        } else if (command.id == "go.daily") {
            rows.push_back(commandRow(command, "Suggested", 0));
        }
    }
    const SearchIndex& index = searchIndex(state);
    std::set<std::string> seen;
    for (const auto& id : request.recent) {
        if (seen.size() == kRecentRows) {
            break;
        }
        std::optional<std::size_t> at = index.positionOf(id);
        if (!at || !seen.insert(id).second) {
            continue;
        }
        const SearchTexts& texts = *index.records[*at];
        if (texts.type == "note" && !texts.archived) {
            rows.push_back(entryRow(texts, "Recent", 0));
        } else {
            seen.erase(id);
        }
    }
    return rows;
}

// Create rows of a query (step 4 of the palette's rules).
std::vector<PaletteRow> createRows(const std::vector<PaletteCommand>& commands,
                                   const std::string& query) {
    std::vector<PaletteRow> rows;
    std::string normal = store::normalizeName(query);
    for (const auto& command : commands) {
        if (!isCreate(command)) {
            continue;
        }
        // label is the normalised command label without its ellipsis, and bare is that label
        // without a leading "new ".
        std::string label = store::normalizeName(withoutEllipsis(command.label));
        std::string bare = startsWith(label, "new ") ? label.substr(4) : label;
        // There are three tiers. A command taking an argument whose label plus a space begins the
        // query scores 99, e.g. "new entry trip" gives the argument "trip". The exact label, or a
        // query starting with "new" that prefixes the label with at least 5 code points ("new e"),
        // scores 99. The exact bare label, or a prefix of it with at least 3 code points ("ent"),
        // scores 60.
        if (command.takesArg && startsWith(normal, label + " ")) {
            std::string rest = afterWords(query, parts(label).size());
            rows.push_back(
                createRow(command, command.label + " " + kOpen + rest + kClose, 99, rest));
        } else if ((startsWith(normal, "new") && startsWith(label, normal) &&
                    text::codePointCount(normal) >= 5) ||
                   normal == label) {
            rows.push_back(createRow(command, "Create " + bare, 99, std::nullopt));
        } else if (normal == bare ||
                   (startsWith(bare, normal) && text::codePointCount(normal) >= 3)) {
            rows.push_back(createRow(command, "Create " + bare, 60, std::nullopt));
        }
    }
    // The generic new-entry row (29) is added only when no create row scored 99. The stable sort
    // then keeps it after any 60 rows.
    bool best = std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.score == 99; });
    if (!best) {
        rows.push_back(newEntryRow(query));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return rows;
}

// Up to 30 further entries that the journal's search finds in their text, properties or
// attachment names, the latest changed first.
void addEntrySearch(const store::StatePtr& state, const store::PiecePtr& notebook,
                    const std::string& query, const std::set<std::string>& listed,
                    std::vector<PaletteRow>& rows) {
    // If entryTerms yields no terms, the scan is skipped and no rows are added.
    std::vector<std::string> terms = entryTerms(query);
    if (terms.empty()) {
        return;
    }
    std::shared_ptr<const AttachmentNames> names = attachmentNames(notebook);
    const SearchIndex& index = searchIndex(state);
    std::size_t added = 0;
    EntryScan scan;
    scan.terms = terms;
    scan.also = names;
    // An entry matches when holdsTerms accepts it, or when every term is found in its text or its
    // attachment names, each term in either.
    scan.holds = [&](const EntryText& entry) {
        if (holdsTerms(entry, terms)) {
            return true;
        }
        auto named = names->find(entry.entry->record->id());
        return named != names->end() &&
               std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
                   return entry.text->find(term) != std::string::npos ||
                          named->second.find(term) != std::string::npos;
               });
    };
    // Only entries flagged as notes and not already listed become rows, under "Other matches" with
    // score 10. Returning false stops the scan once 30 rows are added.
    scan.take = [&](const EntryText& entry) {
        const std::string& id = entry.entry->record->id();
        if (entry.note && !listed.count(id)) {
            rows.push_back(entryRow(*index.records[*index.positionOf(id)], "Other matches", 10));
            ++added;
        }
        return added < kExtraEntries;
    };
    // entriesByChange feeds entries latest-changed first, so the capped rows are the most recently
    // changed matches.
    scanForPalette(entriesByChange(state), scan);
}

// An entry titled as the query goes first; "New entry ‘<query>’" goes last beside entries.
void placeEntries(std::vector<PaletteRow>& rows, const std::string& query) {
    std::string normal = store::normalizeName(query);
    // The first record row whose normalised label equals the normalised query moves to the front.
    // The rotate keeps the order of the rows it passes over.
    auto exact = std::find_if(rows.begin(), rows.end(), [&](const PaletteRow& row) {
        return row.kind == "record" && store::normalizeName(row.label) == normal;
    });
    if (exact != rows.end()) {
        std::rotate(rows.begin(), exact, exact + 1);
    }
    bool entries = std::any_of(rows.begin(), rows.end(),
                               [](const PaletteRow& row) { return row.kind == "record"; });
    auto create = std::find_if(rows.begin(), rows.end(),
                               [](const PaletteRow& row) { return row.kind == "new-note"; });
    // The new-entry row is moved to the very end only when a record row is present.
    if (entries && create != rows.end()) {
        std::rotate(create, create + 1, rows.end());
    }
}

std::vector<PaletteRow> queryAllScope(const store::StatePtr& state,
                                      const store::PiecePtr& notebook,
                                      const std::vector<PaletteCommand>& commands,
                                      const PaletteRequest& request, const ReadQuery& read) {
    const std::string& query = read.query;
    const SearchIndex& index = searchIndex(state);
    SearchQuery search{query, request.today, std::nullopt, 200, true};
    std::vector<SearchHit> hits = searchRecords(state, search);
    std::set<std::string> found;
    // found holds the ids of all hits, so a folder bound to a record that was also hit is dropped
    // in favour of that record.
    for (const auto& hit : hits) {
        found.insert(index.records[hit.at]->record->id());
    }
    std::vector<Candidate> results;
    std::vector<Candidate> others;
    for (const auto& hit : hits) {
        const SearchTexts& texts = *index.records[hit.at];
        if (texts.type == "folder" && !texts.bind.empty() && found.count(texts.bind)) {
            continue;
        }
        // Body matches and hits scoring 30 or less go to "Other matches", which is appended after
        // results and creates.
        bool other = hit.match == "body" || hit.score <= 30;
        PaletteRow row = entryRow(texts, other ? "Other matches" : "Results", hit.score);
        (other ? others : results).push_back({std::move(row), hit.at, hit.match == "body"});
    }
    for (const auto& command : commands) {
        if (!isCreate(command)) {
            // Non-create commands with a non-zero score join the results and are ranked together
            // with the records.
            if (int score = commandScore(query, command.label, command.keywords)) {
                results.push_back({commandRow(command, "Results", score), std::nullopt});
            }
        }
    }
    Ranking ranking(index, request);
    auto order = [&](const Candidate& a, const Candidate& b) { return ranking.before(a, b); };
    std::stable_sort(results.begin(), results.end(), order);
    std::stable_sort(others.begin(), others.end(), order);

    std::vector<PaletteRow> creates;
    // A query whose normalised form starts with "@" gets no create rows.
    if (!startsWith(store::normalizeName(query), "@")) {
        creates = createRows(commands, query);
    }
    int bestCreate = creates.empty() ? 0 : creates.front().score;
    int bestResult = results.empty() ? 0 : results.front().row.score;
    std::vector<Candidate> list;
    auto append = [&list](std::vector<Candidate>& part) {
        std::move(part.begin(), part.end(), std::back_inserter(list));
    };
    std::vector<Candidate> createCandidates;
    for (auto& row : creates) {
        createCandidates.push_back({std::move(row), std::nullopt});
    }
    // Creates lead only when their best score is strictly higher than the best result's. A create
    // at 99 over a result at 85 goes first; a tie keeps results first.
    if (bestCreate > bestResult) {
        append(createCandidates);
        append(results);
    } else {
        append(results);
        append(createCandidates);
    }
    append(others);

    // At most 30 rows of one type; of the records only the journal's entries are shown.
    std::unordered_map<std::string, std::size_t> perType;
    std::vector<PaletteRow> rows;
    std::set<std::string> listed;
    for (auto& candidate : list) {
        if (candidate.at) {
            const SearchTexts& texts = *index.records[*candidate.at];
            // The counter rises before the checks, so hidden non-note and archived records also
            // count toward the cap of 30, and the 31st of a type is dropped. Command and create
            // rows skip this filter.
            if (++perType[texts.type] > kRowsPerType || texts.type != "note" || texts.archived) {
                continue;
            }
            // Only hits found in body text get a snippet.
            if (candidate.body) {
                candidate.row.snippet = bodySnippet(texts, query);
            }
            listed.insert(texts.record->id());
        }
        rows.push_back(std::move(candidate.row));
    }
    // Rewritten create queries skip the extra entry scan.
    if (!read.rewritten) {
        addEntrySearch(state, notebook, query, listed, rows);
    }
    placeEntries(rows, query);
    return rows;
}

} // namespace

// Scores on normalised forms, in tiers: 92 for an exact label, 85 for a label prefix ("new"
// against "new entry"), and 75 when each query word begins a label word ("en"). Otherwise it gives
// 60 when keyword words help ("write"), and 0 for no match.
int commandScore(std::string_view query, std::string_view label,
                 const std::vector<std::string>& keywords) {
    std::string q = store::normalizeName(query);
    std::string l = store::normalizeName(withoutEllipsis(label));
    if (q.empty()) {
        return 0;
    }
    if (q == l) {
        return 92;
    }
    if (startsWith(l, q)) {
        return 85;
    }
    std::vector<std::string> queryWords = commandWords(q);
    std::vector<std::string> words = commandWords(l);
    if (everyWordBegins(queryWords, words)) {
        return 75;
    }
    for (const auto& keyword : keywords) {
        for (auto& word : commandWords(store::normalizeName(keyword))) {
            words.push_back(std::move(word));
        }
    }
    return everyWordBegins(queryWords, words) ? 60 : 0;
}

PaletteResults paletteResults(const store::StatePtr& state, const store::PiecePtr& notebook,
                              const PaletteRequest& request) {
    // The commands scope returns early, so its results carry no createTitle.
    std::vector<PaletteCommand> commands = allCommands(notebook, request.commands);
    ReadQuery read = readQuery(request);
    PaletteResults results;
    if (read.scope == "commands") {
        results.rows = commandsScope(commands, read.query);
        return results;
    }
    if (!read.query.empty()) {
        // For any other non-empty query, createTitle strips a leading "new entry " (10 bytes) or
        // "note:" (5 bytes) and trims the rest.
        std::string title = read.query;
        if (startsWithNoCase(title, "new entry ")) {
            title = trim(title.substr(10));
        } else if (startsWithNoCase(title, "note:")) {
            title = trim(title.substr(5));
        }
        results.createTitle = title;
    }
    if (read.scope == "create") {
        results.rows = createScope(commands, read.query);
    } else if (read.query.empty()) {
        results.rows = emptyAllScope(state, commands, request);
    } else {
        results.rows = queryAllScope(state, notebook, commands, request, read);
    }
    return results;
}

} // namespace wenlo::views
