/*
 * Builds, for each searchable record, the SearchTexts that search matches against, and caches them
 * together with normalised body texts. searchTexts looks up a cache keyed by record id and, on a
 * miss, calls readTexts. readTexts fills the common fields, branches on the record type into
 * readItem, readInvoice or inline code, and then attaches the normalised body from normalBody, a
 * GramFilter over that body and byte masks of the title and the other texts. Both caches are
 * function-local statics shared by every store state, each guarded by its own mutex. An entry is
 * reused only while the record and body pointers it was built from are the ones the state holds.
 */
#include "views/search_texts.hpp"

#include "store/folder_rules.hpp"
#include "store/names.hpp"
#include "views/lookup_tables.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace wenlo::views {
namespace {

// Pairs and triples are told apart by their top byte.
std::uint32_t pairAt(std::string_view text, std::size_t at) {
    // Packs the two bytes at `at` into the low 16 bits and sets bit 24, so "ab" gives 0x1006162;
    // the caller must leave one byte after `at`.
    return 0x1000000u | std::uint32_t(std::uint8_t(text[at])) << 8 |
           std::uint8_t(text[at + 1]);
}

// Packs three bytes into 24 bits, first byte highest; the caller must leave two bytes after `at`.
std::uint32_t tripleAt(std::string_view text, std::size_t at) {
    return std::uint32_t(std::uint8_t(text[at])) << 16 |
           std::uint32_t(std::uint8_t(text[at + 1])) << 8 | std::uint8_t(text[at + 2]);
}

// Scrambles the gram's bits with shifts and multiplications so that neighbouring gram values land
// on scattered filter bits; add and has must both go through it, or a gram would be looked up at a
// bit it was never set at.
std::uint32_t mix(std::uint32_t gram) {
    gram ^= gram >> 16;
    gram *= 0x7feb352dU;
    gram ^= gram >> 15;
    gram *= 0x846ca68bU;
    gram ^= gram >> 16;
    return gram;
}

// An absent or non-string member reads as the empty string, which addNormal then drops.
std::string text(const store::json::object& object, std::string_view key) {
    const auto* value = store::stringMember(object, key);
    return value ? std::string(*value) : std::string();
}

// Only texts that are still non-empty after normalisation are kept, so none of the lists ever
// holds an empty string.
void addNormal(std::vector<std::string>& list, std::string_view value) {
    std::string normal = store::normalizeName(value);
    if (!normal.empty()) {
        list.push_back(std::move(normal));
    }
}

// The member's text, or the `value` of each entry of a list of {value} (people keep several
// e-mail addresses and phone numbers that way).
void addTexts(std::vector<std::string>& list, const store::Record& record, std::string_view key) {
    // An absent member, or a value that is neither a string nor an array, adds nothing; inside an
    // array, entries that are neither strings nor objects are skipped.
    const store::json::value* value = record.get(key);
    if (!value) {
        return;
    }
    if (value->is_string()) {
        addNormal(list, value->get_string());
    } else if (value->is_array()) {
        for (const auto& each : value->get_array()) {
            if (each.is_string()) {
                addNormal(list, each.get_string());
            } else if (const auto* object = each.if_object()) {
                addNormal(list, text(*object, "value"));
            }
        }
    }
}

// Only non-empty string ids count; a missing ref, a null, a number or an empty string is ignored.
void addRef(std::vector<std::string>& ids, const store::json::value* ref) {
    if (ref && ref->is_string() && !ref->get_string().empty()) {
        ids.emplace_back(ref->get_string());
    }
}

// Formats a count of hundredths with two fraction digits: -1234 gives "-12.34" and 7 gives "0.07",
// because a one-digit remainder gets a leading zero; the sign is taken before llabs so that
// negative amounts keep it.
std::string cents(long long amount, char separator) {
    std::string sign = amount < 0 ? "-" : "";
    long long whole = std::llabs(amount);
    std::string fraction = std::to_string(whole % 100);
    return sign + std::to_string(whole / 100) + separator +
           (fraction.size() == 1 ? "0" + fraction : fraction);
}

void readInvoice(const store::Record& record, SearchTexts& texts) {
    // Both the number and a short form whose year keeps only its last two digits become keys:
    // "12/2026" gives "12/2026" and "12/26".
    if (std::optional<std::string> number = invoiceNumber(record)) {
        texts.keys.push_back(*number);
        std::size_t slash = number->find('/');
        std::string year = number->substr(slash + 1);
        texts.keys.push_back(number->substr(0, slash + 1) +
                             (year.size() >= 2 ? year.substr(year.size() - 2) : year));
    }
    addRef(texts.relatedIds, record.get("billTo"));
    addRef(texts.relatedIds, record.get("place"));
    addRef(texts.relatedIds, record.get("project"));
    if (const auto* printed = record.object("printedParty")) {
        addNormal(texts.props, text(*printed, "name"));
    }
    addNormal(texts.related, record.text("category"));
    // Sums qty times price over lines where both are numbers; a line missing either is left out of
    // the total but still adds its texts.
    double total = 0;
    if (const auto* lines = record.get("lines"); lines && lines->is_array()) {
        for (const auto& line : lines->get_array()) {
            const auto* object = line.if_object();
            if (!object) {
                continue;
            }
            addNormal(texts.props, text(*object, "desc"));
            addNormal(texts.props, text(*object, "sub"));
            addNormal(texts.related, text(*object, "desc"));
            const auto* qty = store::member(*object, "qty");
            const auto* price = store::member(*object, "price");
            if (qty && price && qty->is_number() && price->is_number()) {
                total += qty->to_number<double>() * price->to_number<double>();
            }
        }
    }
    // The rounded total is read as hundredths and offered with both separators: one line of qty 2
    // at price 350 yields "7.00" and "7,00", and an invoice with no priced lines yields "0.00".
    texts.props.push_back(cents(std::llround(total), '.'));
    texts.props.push_back(cents(std::llround(total), ','));
    texts.date = record.text("issueDate");
}

std::string periodEnd(const store::Record& record) {
    const store::json::value* period = record.get("period");
    // A seven-character month such as "2026-03" becomes "2026-03-31"; a period object answers its
    // `to`, and anything else gives an empty date.
    if (period && period->is_string() && period->get_string().size() == 7) {
        return std::string(period->get_string()) + "-31"; // compared as text, as days are
    }
    if (period && period->is_object()) {
        return text(period->get_object(), "to");
    }
    return "";
}

void readItem(const store::Record& record, SearchTexts& texts) {
    // A task facet wins over a time facet, and either one replaces the "item" type set in
    // readTexts; an event's date keeps the first ten characters of its start.
    if (const auto* task = record.object("task")) {
        texts.type = "todo";
        texts.done = text(*task, "status") == "done";
        texts.date = text(*task, "day");
    } else if (const auto* time = record.object("time")) {
        texts.type = "event";
        texts.date = text(*time, "start").substr(0, 10);
    } else {
        texts.type = "note";
    }
    // Only the place and project links add related ids here.
    if (const auto* links = record.object("links")) {
        addRef(texts.relatedIds, store::member(*links, "place"));
        addRef(texts.relatedIds, store::member(*links, "project"));
    }
}

SearchTexts readTexts(const store::StoreState& state, const store::RecordPtr& record) {
    SearchTexts texts;
    texts.record = record;
    const std::string& type = record->type();
    texts.type = type;
    // Items take their title from noteTitle and every other type from displayTitleOf; the word
    // split runs on the normalised title.
    texts.title = type == "item" ? store::noteTitle(*record) : store::displayTitleOf(*record);
    texts.normal = store::normalizeName(texts.title);
    texts.words = searchWords(texts.normal);
    addTexts(texts.aliases, *record, "aliases");
    texts.archived = store::isArchived(*record);
    // Later fields depend on the type; a topic, and any type not listed here, keeps only the
    // common fields and the body.
    if (type == "item") {
        readItem(*record, texts);
    } else if (type == "person" || type == "org") {
        // A handle yields two keys, with and without the leading "@", so "@ana" and "ana" both
        // match; tags below do the same with "#".
        if (std::string handle = store::normalizeName(record->text("handle")); !handle.empty()) {
            texts.keys = {"@" + handle, handle};
        }
        for (std::string_view key : {"email", "emails", "phone", "phones", "address", "short",
                                     "role"}) {
            addTexts(texts.props, *record, key);
        }
    } else if (type == "place" || type == "project") {
        if (std::string tag = store::normalizeName(record->text("tag")); !tag.empty()) {
            texts.keys = {"#" + tag, tag};
        }
        addTexts(texts.props, *record, "address");
        addTexts(texts.props, *record, "listingName");
        addRef(texts.relatedIds, record->get("client"));
    } else if (type == "invoice") {
        readInvoice(*record, texts);
    } else if (type == "bill") {
        addRef(texts.relatedIds, record->get("place"));
        texts.date = periodEnd(*record);
    } else if (type == "stay") {
        addRef(texts.relatedIds, record->get("place"));
        addRef(texts.relatedIds, record->get("guest"));
        texts.date = record->text("start");
    } else if (type == "folder") {
        texts.bind = record->text("bind");
    }
    // Without a body, `body` stays null and bodyFilter stays default-constructed with no bits.
    texts.body = normalBody(state, record->id());
    if (texts.body) {
        texts.bodyFilter = GramFilter(*texts.body);
    }
    for (const auto& each : texts.related) {
        for (auto& word : searchWords(each)) {
            texts.relatedWords.push_back(std::move(word));
        }
    }
    // ownBytes must be computed after every list is filled; relatedWords are not folded in, but
    // they come from `related`, which is.
    texts.titleBytes = byteMask(texts.normal);
    texts.ownBytes = texts.titleBytes;
    for (const auto* list : {&texts.aliases, &texts.keys, &texts.props, &texts.related}) {
        for (const auto& each : *list) {
            texts.ownBytes |= byteMask(each);
        }
    }
    return texts;
}

// A cache entry remembers the record and body pointers its texts were built from, so a later state
// holding the same pointers reuses it.
struct Entry {
    store::RecordPtr record;
    store::BodyPtr body;
    SearchTextsPtr texts;
};

// The body pointer is kept next to its normalised text, so a changed body under the same id is
// noticed.
struct NormalBody {
    store::BodyPtr body;
    std::shared_ptr<const std::string> text;
};

} // namespace

GramFilter::GramFilter(std::string_view text) {
    // Starts at 64 bits and doubles until there are at least eight bits per text byte or 2^20
    // bits: 100 bytes give 1024 bits, or 16 words. The size stays a power of two, so `bits_.size()
    // * 64 - 1` works as a mask in add and has.
    std::size_t bits = 64;
    while (bits < text.size() * 8 && bits < (std::size_t(1) << 20)) {
        bits *= 2;
    }
    bits_.assign(bits / 64, 0);
    // Every adjacent pair and every run of three bytes is added; a text shorter than two bytes
    // adds nothing but still gets 64 zero bits.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        add(pairAt(text, at));
        if (at + 2 < text.size()) {
            add(tripleAt(text, at));
        }
    }
}

void GramFilter::add(std::uint32_t gram) {
    std::uint32_t bit = mix(gram) & std::uint32_t(bits_.size() * 64 - 1);
    bits_[bit / 64] |= std::uint64_t(1) << (bit % 64);
}

bool GramFilter::has(std::uint32_t gram) const {
    std::uint32_t bit = mix(gram) & std::uint32_t(bits_.size() * 64 - 1);
    return (bits_[bit / 64] >> (bit % 64)) & 1;
}

bool GramFilter::mayContain(std::string_view needle) const {
    // Only a default-constructed filter is empty, and it answers true just for an empty needle.
    if (bits_.empty()) {
        return needle.empty();
    }
    // A two-byte needle is checked by its pair and a longer one needs every one of its triples; a
    // needle under two bytes skips the loop and answers true on a non-empty filter.
    if (needle.size() == 2) {
        return has(pairAt(needle, 0));
    }
    for (std::size_t at = 0; at + 2 < needle.size(); ++at) {
        if (!has(tripleAt(needle, at))) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const std::string> normalBody(const store::StoreState& state,
                                              const std::string& id) {
    // Shared across all states and keyed by record id; the state's body is looked up before the
    // lock, and the text is normalised again only when the stored body pointer differs from it.
    static std::mutex mutex;
    static std::unordered_map<std::string, NormalBody> bodies;
    const store::BodyPtr* found = state.bodies.find(id);
    if (!found || !*found) {
        return nullptr;
    }
    std::lock_guard lock(mutex);
    NormalBody& normal = bodies[id];
    if (!normal.text || normal.body != *found) {
        normal = {*found, std::make_shared<const std::string>(
                              store::normalizeName((*found)->text()))};
    }
    return normal.text;
}

std::uint64_t byteMask(std::string_view text) {
    std::uint64_t mask = 0;
    for (char c : text) {
        auto byte = std::uint8_t(c);
        // Letters a–z take bits 0–25 and digits bits 26–35; every other byte folds into 36–63 by
        // its value modulo 28, so 'A' (65) lands on bit 45 and different bytes may share a bit
        // there.
        unsigned bit = byte >= 'a' && byte <= 'z'   ? byte - 'a'
                       : byte >= '0' && byte <= '9' ? 26 + (byte - '0')
                                                    : 36 + byte % 28;
        mask |= std::uint64_t(1) << bit;
    }
    return mask;
}

bool isSearchable(const store::Record& record) {
    // A linear search over ten type names; "topic" is searchable although readTexts has no branch
    // of its own for it.
    static const std::vector<std::string_view> types = {
        "item", "topic", "person", "org", "place", "project", "invoice", "bill", "stay", "folder"};
    return std::find(types.begin(), types.end(), record.type()) != types.end();
}

SearchTextsPtr searchTexts(const store::StoreState& state, const store::RecordPtr& record) {
    static std::mutex mutex;
    static std::unordered_map<std::string, Entry> entries;
    const store::BodyPtr* found = state.bodies.find(record->id());
    const store::BodyPtr body = found ? *found : nullptr;
    {
        std::lock_guard lock(mutex);
        Entry& entry = entries[record->id()];
        // Matching is by pointer identity, not by content: a rebuilt record with equal content
        // misses the cache.
        if (entry.texts && entry.record == record && entry.body == body) {
            return entry.texts;
        }
    }
    auto texts = std::make_shared<const SearchTexts>(readTexts(state, record));
    std::lock_guard lock(mutex);
    entries[record->id()] = {record, body, texts};
    return texts;
}

std::vector<std::string> searchWords(std::string_view normal) {
    // At each position the separators are compared as byte strings in list order; runs of
    // separators, and leading or trailing ones, make no empty words, so "ana-novak (x)" gives
    // "ana", "novak" and "x".
    static const std::vector<std::string_view> separators = {
        " ", "-", "\xC2\xB7", "/", ",", ".", "(", ")", "@", "#", ":", "&",
        "\xE2\x80\xBA", "\xE2\x80\xA6", "'", "\xE2\x80\x99"};
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < normal.size();) {
        std::size_t length = 0;
        for (std::string_view separator : separators) {
            if (normal.substr(at, separator.size()) == separator) {
                length = separator.size();
                break;
            }
        }
        if (length) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
            at += length;
        } else {
            word += normal[at];
            ++at;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace wenlo::views
