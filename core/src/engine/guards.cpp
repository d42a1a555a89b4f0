/*
 * Store-wide checks that execOp runs on a call's changes. checkItemRules requires a title and at
 * least one facet, and refuses a task day beside a time facet. checkIdNumbers walks every field of
 * a person or org, recursing into arrays and object values, and refuses text that matches an ID
 * pattern or holds a valid 13-digit master number. checkWikiGuard lets the wiki agent write only
 * wiki-related changes, and refuses wiki changes from others except for exempt ops and page
 * creation or deletion.
 */
#include "engine/guards.hpp"

#include "engine/op_error.hpp"
#include "store/ids.hpp"
#include "store/store_state.hpp"
#include "text/text_services.hpp"

#include <algorithm>

namespace wenlo::engine {

using store::Record;

void checkItemRules(const Record& item) {
    if (item.text("title").empty()) {
        throw OpError("invalid", "An item needs a title", "title");
    }
    bool hasAny = store::hasFacet(item, "body") || store::hasFacet(item, "task") ||
                  store::hasFacet(item, "time") || store::hasFacet(item, "reminders");
    if (!hasAny) {
        throw invalid(item.id() + " needs a body, task, time or reminder; remove it with item.delete");
    }
    // Only a non-null task day conflicts with a time facet, so a task whose day was cleared to
    // null may sit beside a time.
    const auto* task = item.object("task");
    const json::value* day = task ? store::member(*task, "day") : nullptr;
    if (store::hasFacet(item, "time") && day && !day->is_null()) {
        throw OpError("invalid", item.id() + " has a time, so its task can't also hold a day", "day");
    }
}

// Expects digits only and exactly 13 of them. The first two must read 1–31 and the next two 1–12.
// The first twelve are weighted and summed, and check = 11 − sum % 11, with 11 counted as 0 and 10
// never valid. For example, a sum of 22 gives 11, so the last digit must be 0; a sum of 12 gives
// 10, so the number is rejected.
bool isMasterNumber(std::string_view digits) {
    if (digits.size() != 13) {
        return false;
    }
    auto digit = [&](std::size_t i) { return digits[i] - '0'; };
    int day = digit(0) * 10 + digit(1);
    int month = digit(2) * 10 + digit(3);
    if (day < 1 || day > 31 || month < 1 || month > 12) {
        return false;
    }
    static const int weights[] = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        sum += weights[i] * digit(i);
    }
    int check = 11 - sum % 11;
    if (check == 11) {
        check = 0;
    }
    return check != 10 && check == digit(12);
}

namespace {

// `source` and `flags` go to text::regexTest as given. Flags "i" ignores case, and the empty flags
// of the fourth pattern keep it case-sensitive.
struct Pattern {
    const char* source;
    const char* flags;
};

// Passport and ID cards, personal tax numbers, registration numbers, VAT ids, and ID numbers
// written after their key.
const Pattern kPatterns[] = {
    {"(?:passport|potn(?:i|ega) list|osebn(?:a|e) izkaznic|ID[- ]card|identity card)\\p{L}*"
     "(?:\\s+(?:no|number|št|številka))?\\.?\\s*(?:[:#]\\s*)?[A-Z]{0,2}\\s?\\d(?:\\s?\\d){5,8}(?!\\d)",
     "i"},
    {"(?:davčn\\p{L}* (?:številk\\p{L}*|št)|(?<![\\p{L}\\d])DŠ(?![\\p{L}\\d])|ID za DDV|VAT ID|"
     "tax number|tax no|tax[\\s_-]?id)[\\s|:.#=-]*(?:SI[\\s-]?)?\\d(?:[\\s.]?\\d){7}(?!\\d)",
     "i"},
    {"(?:matičn\\p{L}* (?:številk\\p{L}*|št)|(?<![\\p{L}\\d])MŠ(?![\\p{L}\\d])|"
     "registration number|reg\\. no)[\\s|:.#=-]*\\d(?:[\\s.]?\\d){6,9}(?!\\d)",
     "i"},
    {"(?<![\\p{L}\\d])SI[\\s-]?\\d{8}(?!\\d)", ""},
    {"(?<![\\p{L}\\d])(?:taxNo|regNo|taxId|davčn\\p{L}*|matičn\\p{L}*)[ \"'`:=|]*(?:SI[ -]?)?"
     "\\d(?: ?\\d){4,}",
     "i"},
};

bool hasMasterNumber(std::string_view text) {
    // Runs of digits with single spaces or dashes between them; exactly 13 digits.
    std::size_t pos = 0;
    // A separator is taken only when a digit follows it, so a double space or a trailing dash ends
    // the run. Each whole run is tested, not its substrings: a 14-digit run fails even where 13 of
    // its digits would pass. For example, "x 12 34-5" collects "12345".
    while (pos < text.size()) {
        if (text[pos] < '0' || text[pos] > '9') {
            ++pos;
            continue;
        }
        std::string digits;
        std::size_t end = pos;
        while (end < text.size()) {
            char c = text[end];
            if (c >= '0' && c <= '9') {
                digits += c;
                ++end;
            } else if ((c == ' ' || c == '-') && end + 1 < text.size() && text[end + 1] >= '0' &&
                       text[end + 1] <= '9') {
                ++end;
            } else {
                break;
            }
        }
        if (isMasterNumber(digits)) {
            return true;
        }
        // A run always starts on a digit, so end is greater than pos and the scan always advances.
        pos = end;
    }
    return false;
}

// Recurses through arrays and object values; object keys are never tested. Numbers, booleans and
// null never count.
bool hasIdNumber(const json::value& value) {
    if (const auto* text = value.if_string()) {
        return isIdNumberText(*text);
    }
    if (const auto* list = value.if_array()) {
        for (const auto& entry : *list) {
            if (hasIdNumber(entry)) {
                return true;
            }
        }
    }
    if (const auto* object = value.if_object()) {
        for (const auto& [key, entry] : *object) {
            if (hasIdNumber(entry)) {
                return true;
            }
        }
    }
    return false;
}

bool touchesWiki(const store::Change& change, const store::StoreState& state) {
    // The type comes from the id alone. A Body change counts for topic, person, org, place or
    // project. Any topic record change counts. A folder counts when its `tree` is wiki, read from
    // the after copy, else the before copy.
    std::string type = store::typeOfId(change.id);
    bool wikiType = type == "topic" || type == "person" || type == "org" || type == "place" ||
                    type == "project";
    if (change.kind == store::Change::Kind::Body) {
        return wikiType;
    }
    const store::RecordPtr& any = change.recAfter ? change.recAfter : change.recBefore;
    if (type == "topic") {
        return true;
    }
    if (type == "folder") {
        return any && any->text("tree") == "wiki";
    }
    // A page record edit counts only when `seeded` flipped and the id has a body in the post-call
    // state.
    if (wikiType && change.recBefore && change.recAfter) {
        auto seeded = [](const Record& r) {
            const json::value* mark = r.get("seeded");
            return mark && mark->is_bool() && mark->get_bool();
        };
        return seeded(*change.recBefore) != seeded(*change.recAfter) &&
               state.bodies.contains(change.id);
    }
    return false;
}

bool isMereTouch(const store::Change& change) {
    // A record edit whose before and after are equal once updated, updatedBy and seeded are
    // dropped. Creations and deletions never count.
    if (change.kind != store::Change::Kind::Rec || !change.recBefore || !change.recAfter) {
        return false;
    }
    json::object before = change.recBefore->value();
    json::object after = change.recAfter->value();
    for (const char* key : {"updated", "updatedBy", "seeded"}) {
        before.erase(key);
        after.erase(key);
    }
    return store::sameValue(before, after);
}

}  // namespace

bool isIdNumberText(std::string_view text) {
    // Every pattern, and a master number, needs at least five digits: a text with fewer is
    // never one, and most texts are told so without a regular expression.
    constexpr std::ptrdiff_t kFewestDigits = 5;
    if (std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) <
        kFewestDigits) {
        return false;
    }
    // The patterns are tried in order and the first match settles the result. The master-number
    // scan runs only when none matches.
    for (const auto& pattern : kPatterns) {
        if (text::regexTest(pattern.source, pattern.flags, text)) {
            return true;
        }
    }
    return hasMasterNumber(text);
}

void checkIdNumbers(const Record& record) {
    // Each top-level field is tested separately, so the error names the offending key. An org's
    // taxId is the only exempt field; a person's taxId is checked.
    for (const auto& [key, value] : record.value()) {
        if (record.type() == "org" && key == "taxId") {
            continue;
        }
        if (hasIdNumber(value)) {
            throw OpError("invalid", "ID numbers aren't stored in Vossa", std::string(key));
        }
    }
}

void checkWikiGuard(const OpCall& call, const std::vector<store::Change>& changes,
                    const store::StoreState& state) {
    static const char* exempt[] = {"wiki.schema.set", "wiki.hide", "wiki.regenerate",
                                   "wiki.correct"};
    // The wiki agent may make only changes that touchesWiki accepts, plus page edits that differ
    // only in updated, updatedBy or seeded. The exempt op list does not apply to it.
    if (call.actor.who == "agent/wiki") {
        for (const auto& change : changes) {
            std::string type = store::typeOfId(change.id);
            bool page = type == "person" || type == "org" || type == "place" || type == "project";
            if (!touchesWiki(change, state) && !(page && isMereTouch(change))) {
                throw OpError("forbidden", "The wiki agent writes only the wiki, not " + change.id);
            }
        }
        return;
    }
    for (const char* name : exempt) {
        if (call.op == name) {
            return;
        }
    }
    // For everyone else, a page creation or deletion passes, and so does that page's body change
    // in the same call. Any other wiki change refuses the whole call.
    for (const auto& change : changes) {
        if (!touchesWiki(change, state)) {
            continue;
        }
        std::string type = store::typeOfId(change.id);
        bool page = type == "person" || type == "org" || type == "place" || type == "project";
        bool createdOrDeleted = change.kind == store::Change::Kind::Rec &&
                                (!change.recBefore || !change.recAfter);
        if (page && createdOrDeleted) {
            continue;
        }
        // A body of a page created or deleted by this same call counts with the page.
        if (page && change.kind == store::Change::Kind::Body) {
            bool pageCreatedOrDeleted = false;
            for (const auto& other : changes) {
                if (other.kind == store::Change::Kind::Rec && other.id == change.id &&
                    (!other.recBefore || !other.recAfter)) {
                    pageCreatedOrDeleted = true;
                }
            }
            if (pageCreatedOrDeleted) {
                continue;
            }
        }
        throw OpError("forbidden", "Wiki text is written by the wiki agent. Write a note instead.");
    }
}

}  // namespace wenlo::engine
