/*
 * Holds the store's records and bodies in an immutable state and answers lookups through indexes
 * built lazily, at most once per state. Five keyed indexes (type, folder children, slugs, titles,
 * aliases) file records under text keys; a state made by applyChanges inherits the earlier state's
 * filing plus the record changes since, and refiles only those when first asked. The other indexes
 * (roles, facets, inbound links, note slugs) are always built from the state's own records. A
 * per-state mutex guards the handoff of an earlier filing between states, while once flags make
 * each index exactly once. Free helpers derive titles, routes, deletion refusals and free slugs
 * from single records.
 */
#include "store/store_state.hpp"

#include "store/folder_rules.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/record_types.hpp"
#include "text/text_services.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace wenlo::store {

namespace {

// A process-wide counter, so every state built by buildState gets a distinct epoch (1, 2, 3, …)
// for cacheKey; states from applyChanges keep their source's epoch through the copy constructor.
std::uint64_t nextEpoch() {
    static std::atomic<std::uint64_t> epoch{0};
    return ++epoch;
}

// A long-lived empty list, so lookups that return a reference have something to return for an
// absent key.
const std::vector<RecordPtr>& noRecords() {
    static const std::vector<RecordPtr> empty;
    return empty;
}

// The string values at a dotted path; `many` paths may pass through lists.
void valuesAt(const json::value& value, std::string_view path, std::vector<std::string>& out) {
    // Lists are walked at every level, even before the path is used up, so "links.to" over a links
    // array of objects yields each element's "to"; non-string leaves and missing members add
    // nothing.
    if (const auto* list = value.if_array()) {
        for (const auto& entry : *list) {
            valuesAt(entry, path, out);
        }
        return;
    }
    if (path.empty()) {
        if (const auto* text = value.if_string()) {
            out.emplace_back(*text);
        }
        return;
    }
    const auto* object = value.if_object();
    if (!object) {
        return;
    }
    // With no dot, substr(0, npos) is the whole remaining path and the recursion continues with an
    // empty path, which then collects the string found there.
    std::size_t dot = path.find('.');
    const json::value* next = member(*object, path.substr(0, dot));
    if (next) {
        valuesAt(*next, dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1),
                 out);
    }
}

}  // namespace

namespace {

// Records filed under text keys (a record may have several, or none).
using Filed = SharedMap<std::vector<RecordPtr>>;
using KeysOf = void (*)(const Record&, std::vector<std::string_view>&);

void typeKey(const Record& record, std::vector<std::string_view>& keys) {
    keys.push_back(record.type());
}

void folderKey(const Record& record, std::vector<std::string_view>& keys) {
    if (const auto& folder = record.listedUnder()) {
        keys.push_back(*folder);
    }
}

void slugKeys(const Record& record, std::vector<std::string_view>& keys) {
    keys.push_back(record.text("slug"));
    // The note slug is added only when it differs from the slug, so a record whose two slugs match
    // is filed once under that key.
    if (record.noteSlug() != keys.back()) {
        keys.push_back(record.noteSlug());
    }
}

void aliasKeys(const Record& record, std::vector<std::string_view>& keys) {
    for (const auto& alias : record.aliases()) {
        keys.push_back(alias);
    }
}

void titleKey(const Record& record, std::vector<std::string_view>& keys) {
    // Only pages are filed by title, so pagesTitled never returns other record types.
    if (isPage(record)) {
        keys.push_back(record.normalTitle());
    }
}

// Beyond this many changed records, filing every record again is the cheaper way.
constexpr std::size_t kMaxRefiled = 64;

// Keys are gathered as views into the records, which recs keeps alive for the whole call, and
// copied into owned strings only when the map is built; within a key, records keep the order of
// recs.forEach.
std::shared_ptr<const Filed> fileAll(const SharedMap<RecordPtr>& recs, KeysOf keysOf) {
    std::unordered_map<std::string_view, std::vector<RecordPtr>> lists;
    std::vector<std::string_view> keys;
    recs.forEach([&](const std::string&, const RecordPtr& rec) {
        keys.clear();
        keysOf(*rec, keys);
        for (auto key : keys) {
            lists[key].push_back(rec);
        }
    });
    auto filed = std::make_shared<Filed>();
    for (auto& [key, list] : lists) {
        filed->set(std::string(key), std::move(list));
    }
    return filed;
}

// An earlier state's filing with the records that changed since filed again: each stays in its
// place under a key it keeps, leaves the keys it lost and joins the end of those it gained.
std::shared_ptr<const Filed> refile(const Filed& earlier,
                                    const std::vector<std::pair<RecordPtr, RecordPtr>>& changes,
                                    KeysOf keysOf) {
    // Starts from a copy of the earlier filing and rewrites only the keys touched by a change;
    // changes are applied in order, so a record changed several times ends in the state of its
    // last change.
    auto filed = std::make_shared<Filed>(earlier);
    std::vector<std::string_view> before, after;
    for (const auto& [old, now] : changes) {
        before.clear();
        after.clear();
        if (old) {
            keysOf(*old, before);
        }
        if (now) {
            keysOf(*now, after);
        }
        // A created record has no old version and a deleted one no new version, so the id comes
        // from whichever exists.
        const std::string& id = old ? old->id() : now->id();
        for (auto key : before) {
            std::string name(key);
            const auto* found = filed->find(name);
            std::vector<RecordPtr> list = found ? *found : std::vector<RecordPtr>();
            bool kept = std::find(after.begin(), after.end(), key) != after.end();
            auto at = std::find_if(list.begin(), list.end(),
                                   [&](const RecordPtr& rec) { return rec->id() == id; });
            // Example: a record moved from folder A to folder B has before [A] and after [B];
            // under A it is found and not kept, so it is erased, and B is handled by the loop
            // below, which appends it at the end.
            if (at != list.end() && kept) {
                *at = now;
            } else if (at != list.end()) {
                list.erase(at);
            } else if (kept) {
                // A record missing from a key it should already be under is appended rather than
                // skipped.
                list.push_back(now);
            }
            // Keys left with no records are removed, so lookups fall back to the shared empty list
            // instead of finding an empty entry.
            if (list.empty()) {
                filed->erase(name);
            } else {
                filed->set(name, std::move(list));
            }
        }
        for (auto key : after) {
            if (std::find(before.begin(), before.end(), key) == before.end()) {
                std::string name(key);
                const auto* found = filed->find(name);
                std::vector<RecordPtr> list = found ? *found : std::vector<RecordPtr>();
                list.push_back(now);
                filed->set(name, std::move(list));
            }
        }
    }
    return filed;
}

}  // namespace

// An index of records by key, made once per state: from an earlier state's and the records
// changed since when there is one, else from every record.
struct StoreState::KeyedIndex {
    // Only keysOf is set here; filed stays null until filedUnder first runs for this state.
    explicit KeyedIndex(KeysOf keys) : keysOf(keys) {}
    KeysOf keysOf;
    std::once_flag once;
    std::shared_ptr<const Filed> filed;  // once made
    // Until then, what to make it from (guarded by the mutex of the indexes).
    std::shared_ptr<const Filed> earlier;
    // Pending (old, new) record pairs to replay over earlier; they stack up across several derived
    // states until an index is first used.
    std::vector<std::pair<RecordPtr, RecordPtr>> changes;
};

struct StoreState::Indexes {
    // These four indexes carry nothing over from earlier states: each is built from this state's
    // records the first time it is asked for.
    std::once_flag rolesOnce, facetsOnce, inboundOnce, noteSlugsOnce;
    // Locked both by filedUnder on this state and by deriveIndexes when a later state is made from
    // this one.
    std::mutex mutex;
    KeyedIndex types{typeKey}, children{folderKey}, slugs{slugKeys}, titles{titleKey};
    KeyedIndex aliases{aliasKeys}; // listed id → the records listing it
    std::unordered_map<std::string, RecordPtr> folderByRole;
    std::unordered_map<std::string, std::vector<RecordPtr>> byFacet;
    std::unordered_map<std::string, std::vector<InboundRef>> inbound;
    // Its keys are views into the records it holds.
    std::unordered_map<std::string_view, RecordPtr> itemBySlug;

    // deriveIndexes pairs the two states' indexes by position, so this order decides which earlier
    // filing each index inherits.
    std::array<KeyedIndex*, 5> keyed() { return {&types, &children, &slugs, &titles, &aliases}; }
};

// indexes_ is left null, so the copy builds or receives its own indexes rather than reusing the
// source's.
StoreState::StoreState(const StoreState& other)
    : recs(other.recs), bodies(other.bodies), rev(other.rev), epoch(other.epoch),
      typeChanges(other.typeChanges) {}

const StoreState::Indexes& StoreState::indexes() const {
    // Made on the first call; until then the state holds no index memory.
    if (!indexes_) {
        indexes_ = std::make_shared<Indexes>();
    }
    return *indexes_;
}

void StoreState::shareIndexes(const StoreState& same) {
    // Forces `same` to create its Indexes first; otherwise a null pointer would be copied and the
    // two states would build separate indexes.
    same.indexes();
    indexes_ = same.indexes_;
}

// Must be called on a new state before anyone reads its indexes, since it replaces whatever
// indexes_ held.
void StoreState::deriveIndexes(const StoreState& earlier, const std::vector<Change>& changes) {
    indexes_ = std::make_shared<Indexes>();
    // The earlier state's Indexes are returned as const but their pending fields are read under
    // its mutex, hence the cast.
    auto& from = const_cast<Indexes&>(earlier.indexes());
    std::lock_guard lock(from.mutex);
    auto mine = indexes_->keyed();
    auto theirs = from.keyed();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // If the earlier state has filed this index, start from that filing with no pending
        // changes; otherwise inherit its own base and pending list. Example: A filed, B derived
        // with 3 changes and never asked, C derived from B with 2, so C starts from A's filing
        // with 5 changes.
        mine[i]->earlier = theirs[i]->filed ? theirs[i]->filed : theirs[i]->earlier;
        mine[i]->changes = theirs[i]->filed ? decltype(mine[i]->changes)() : theirs[i]->changes;
        for (const auto& change : changes) {
            // Body changes never alter any keyed index, so only record changes are queued.
            if (change.kind == Change::Kind::Rec) {
                mine[i]->changes.emplace_back(change.recBefore, change.recAfter);
            }
        }
        // With no base (the earlier state would have filed everything itself) or more than 64
        // pending changes, both are cleared so filedUnder files every record.
        if (!mine[i]->earlier || mine[i]->changes.size() > kMaxRefiled) {
            mine[i]->earlier.reset();
            mine[i]->changes.clear();
        }
    }
}

const std::vector<RecordPtr>& StoreState::filedUnder(KeyedIndex& index, const std::string& key) const {
    // call_once lets concurrent readers wait for a single build; a state derived from this one
    // during the unlocked refile finds neither base nor filing and files every record itself.
    std::call_once(index.once, [&] {
        std::shared_ptr<const Filed> earlier;
        std::vector<std::pair<RecordPtr, RecordPtr>> changes;
        {
            std::lock_guard lock(indexes_->mutex);
            earlier = std::move(index.earlier);
            changes = std::move(index.changes);
            index.earlier.reset();
            index.changes.clear();
        }
        // Refiling runs outside the lock, since it can take a while on a large store.
        auto filed = earlier ? refile(*earlier, changes, index.keysOf) : fileAll(recs, index.keysOf);
        std::lock_guard lock(indexes_->mutex);
        index.filed = std::move(filed);
    });
    // The returned reference points into this state's filing and stays valid as long as the
    // state's indexes do.
    const auto* found = index.filed->find(key);
    return found ? *found : noRecords();
}

RecordPtr StoreState::record(const std::string& id) const {
    const RecordPtr* found = recs.find(id);
    return found ? *found : nullptr;
}

RecordPtr StoreState::resolve(const std::string& id) const {
    if (RecordPtr exact = record(id)) {
        return exact;
    }
    // When several records list the id, the first in the aliases filing wins.
    const std::vector<RecordPtr>& listing = filedUnder(const_cast<Indexes&>(indexes()).aliases, id);
    return listing.empty() ? nullptr : listing.front();
}

std::optional<std::string> StoreState::bodyText(const std::string& id) const {
    const BodyPtr* found = bodies.find(id);
    if (!found) {
        return std::nullopt;
    }
    return (*found)->text();
}

const std::vector<RecordPtr>& StoreState::ofType(const std::string& type) const {
    return filedUnder(const_cast<Indexes&>(indexes()).types, type);
}

const std::vector<RecordPtr>& StoreState::childrenOf(const std::string& folderId) const {
    return filedUnder(const_cast<Indexes&>(indexes()).children, folderId);
}

RecordPtr StoreState::folderOfRole(const std::string& role) const {
    auto& index = const_cast<Indexes&>(indexes());
    std::call_once(index.rolesOnce, [&] {
        for (const auto& folder : ofType("folder")) {
            auto folderRole = folder->text("role");
            if (!folderRole.empty()) {
                // emplace keeps the first folder found for a role; folders with an empty role are
                // not indexed.
                index.folderByRole.emplace(std::string(folderRole), folder);
            }
        }
    });
    auto found = index.folderByRole.find(role);
    return found == index.folderByRole.end() ? nullptr : found->second;
}

const std::vector<RecordPtr>& StoreState::pagesTitled(const std::string& normalTitle) const {
    return filedUnder(const_cast<Indexes&>(indexes()).titles, normalTitle);
}

RecordPtr StoreState::homeFolder(const std::string& type) const {
    const RecordType* entry = recordType(type);
    // Null when the type is unknown or has no home role.
    return entry && !entry->homeRole.empty() ? folderOfRole(entry->homeRole) : nullptr;
}

const std::vector<RecordPtr>& StoreState::withFacet(const std::string& facet) const {
    auto& index = const_cast<Indexes&>(indexes());
    std::call_once(index.facetsOnce, [&] {
        for (const auto& item : ofType("item")) {
            // Only these five facets are indexed, so any other facet name returns the empty list;
            // only items are considered.
            for (const char* name : {"task", "time", "body", "links", "reminders"}) {
                if (hasFacet(*item, name)) {
                    index.byFacet[name].push_back(item);
                }
            }
        }
    });
    auto found = index.byFacet.find(facet);
    return found == index.byFacet.end() ? noRecords() : found->second;
}

const std::vector<InboundRef>& StoreState::inbound(const std::string& id) const {
    auto& index = const_cast<Indexes&>(indexes());
    std::call_once(index.inboundOnce, [&] {
        for (const auto& rel : relations()) {
            for (const auto& source : ofType(rel.from)) {
                std::vector<std::string> targets;
                valuesAt(json::value(source->value()), rel.field, targets);
                std::set<std::string> seen;
                for (const auto& target : targets) {
                    // Targets are filed under the resolved record id, so a link written with a
                    // listed alias counts toward the record that lists it; unresolved targets stay
                    // under their raw text.
                    RecordPtr resolved = resolve(target);
                    std::string key = resolved ? resolved->id() : target;
                    // A source is listed once per relation per target, even when the field names
                    // the same target several times.
                    if (seen.insert(key).second) {
                        index.inbound[key].push_back({source->id(), rel.key, rel.field});
                    }
                }
            }
        }
    });
    static const std::vector<InboundRef> none;
    auto found = index.inbound.find(id);
    return found == index.inbound.end() ? none : found->second;
}

RecordPtr StoreState::itemByNoteSlug(const std::string& slug) const {
    auto& index = const_cast<Indexes&>(indexes());
    std::call_once(index.noteSlugsOnce, [&] {
        for (const auto& item : ofType("item")) {
            if (hasFacet(*item, "body")) {
                // On a duplicate note slug emplace keeps the first item; only items with a body
                // facet are indexed.
                index.itemBySlug.emplace(item->noteSlug(), item);
            }
        }
    });
    auto found = index.itemBySlug.find(slug);
    return found == index.itemBySlug.end() ? nullptr : found->second;
}

const std::vector<RecordPtr>& StoreState::withSlug(const std::string& slug) const {
    return filedUnder(const_cast<Indexes&>(indexes()).slugs, slug);
}

std::vector<RecordPtr> StoreState::folderPath(const std::string& folderId) const {
    std::vector<RecordPtr> path;
    std::unordered_set<std::string> seen;
    RecordPtr folder = record(folderId);
    // The seen set stops the walk at a parent cycle; an unknown id gives an empty path. Example: c
    // under b under a gives [a, b, c], since each parent is inserted at the front.
    while (folder && seen.insert(folder->id()).second) {
        path.insert(path.begin(), folder);
        auto parent = folder->text("parent");
        folder = parent.empty() ? nullptr : record(std::string(parent));
    }
    return path;
}

std::string StoreState::cacheKey(const std::vector<std::string>& types) const {
    // Example: epoch 7, types {"item", "folder"}, item changed 3 times and folder never gives
    // "7:3.0".
    std::string key = std::to_string(epoch) + ":";
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto found = typeChanges.find(types[i]);
        key += (i ? "." : "") + std::to_string(found == typeChanges.end() ? 0 : found->second);
    }
    return key;
}

StatePtr buildState(const std::vector<RecordPtr>& records,
                    const std::vector<std::pair<std::string, BodyPtr>>& bodies, double rev) {
    auto state = std::make_shared<StoreState>();
    for (const auto& rec : records) {
        state->recs.set(rec->id(), rec);
    }
    for (const auto& [id, body] : bodies) {
        state->bodies.set(id, body);
    }
    state->rev = rev;
    // A fresh epoch and empty typeChanges start every loaded state's cache keys anew.
    state->epoch = nextEpoch();
    return state;
}

StatePtr applyChanges(const StoreState& state, const std::vector<Change>& changes,
                      std::optional<double> rev) {
    auto next = std::make_shared<StoreState>(state);
    // Set up from the untouched source state before the changes are applied to the copy.
    next->deriveIndexes(state, changes);
    for (const auto& change : changes) {
        if (change.kind == Change::Kind::Rec) {
            // A record whose type changes counts only under its new type; a deletion counts under
            // the deleted record's type.
            const RecordPtr& touched = change.recAfter ? change.recAfter : change.recBefore;
            if (touched) {
                ++next->typeChanges[touched->type()];
            }
            if (change.recAfter) {
                next->recs.set(change.id, change.recAfter);
            } else {
                next->recs.erase(change.id);
            }
        } else if (change.bodyAfter) {
            next->bodies.set(change.id, change.bodyAfter);
        } else {
            next->bodies.erase(change.id);
        }
    }
    // Without an explicit rev the new state's rev is the old one plus one.
    next->rev = rev ? *rev : state.rev + 1;
    return next;
}

bool hasFacet(const Record& record, std::string_view facet) {
    const json::value* value = record.get(facet);
    if (!value) {
        return false;
    }
    // Reminders count only as a non-empty array; any other facet counts when present and not null,
    // even if false or empty.
    if (facet == "reminders") {
        return value->is_array() && !value->get_array().empty();
    }
    return !value->is_null();
}

std::string noteTitle(const Record& record) {
    // A body title, even an empty one, is preferred over the record's own title.
    if (const auto* body = record.object("body")) {
        if (const auto* title = stringMember(*body, "title")) {
            return std::string(*title);
        }
    }
    return std::string(record.text("title"));
}

std::string noteSlug(const Record& record) { return record.noteSlug(); }

bool isOutsideEvent(const Record& record) {
    const auto* time = record.object("time");
    if (!time) {
        return false;
    }
    const auto* source = stringMember(*time, "source");
    // A time object without a source also counts as outside.
    return !source || *source != "vossa";
}

bool isPage(const Record& record) {
    return isPageType(record.type()) || (record.type() == "item" && hasFacet(record, "body"));
}

// Falls back in order: title, a proposal's summary, a mark's rowKey, "Settings" for settings, then
// the slug.
std::string displayTitleOf(const Record& record) {
    auto title = record.text("title");
    if (!title.empty()) {
        return std::string(title);
    }
    if (record.type() == "proposal" && !record.text("summary").empty()) {
        return std::string(record.text("summary"));
    }
    if (record.type() == "mark" && !record.text("rowKey").empty()) {
        return std::string(record.text("rowKey"));
    }
    if (record.type() == "settings") {
        return "Settings";
    }
    return std::string(record.text("slug"));
}

std::string displayTitle(const StoreState& state, const std::string& id) {
    RecordPtr rec = state.resolve(id);
    return rec ? displayTitleOf(*rec) : "Deleted";
}

std::string shortName(const Record& record) {
    std::string title = displayTitleOf(record);
    if (record.type() == "org") {
        auto shortText = record.text("short");
        return shortText.empty() ? title : std::string(shortText);
    }
    if (record.type() != "person") {
        return title;
    }
    // A person's first word is used only when the spaced-out name has at least two words, no '&'
    // and no word "family" once normalised; "Ana  Ruiz" gives "Ana". The padding with spaces makes
    // the family check match whole words only.
    std::string words = collapseSpace(title);
    std::size_t space = words.find(' ');
    if (space == std::string::npos || words.find('&') != std::string::npos) {
        return title;
    }
    std::string lower = " " + normalizeName(words) + " ";
    if (lower.find(" family ") != std::string::npos) {
        return title;
    }
    return words.substr(0, space);
}

std::string routeOf(const StoreState& state, const std::string& id) {
    RecordPtr rec = state.resolve(id);
    if (!rec) {
        return "#/inbox";
    }
    const std::string tail = idTail(rec->id());
    // For items the first matching facet picks the route: body, then task, then time, else the
    // inbox.
    if (rec->type() == "item") {
        if (hasFacet(*rec, "body")) {
            return "#/notes/" + noteSlug(*rec);
        }
        if (hasFacet(*rec, "task")) {
            return "#/todos/" + tail;
        }
        if (const auto* time = rec->object("time")) {
            const auto* start = stringMember(*time, "start");
            // The day is the first ten characters of the start, or empty when the event has no
            // start.
            std::string day = start ? std::string(start->subview(0, 10)) : "";
            return "#/calendar/day/" + day + "?sheet=event/" + tail;
        }
        return "#/inbox";
    }
    if (rec->type() == "folder") {
        return "#/" + std::string(rec->text("tree")) + "/f/" + tail;
    }
    const std::string slug(rec->text("slug"));
    if (rec->type() == "person" || rec->type() == "org") {
        return "#/people/" + slug;
    }
    if (rec->type() == "place") {
        return "#/places/" + slug;
    }
    if (rec->type() == "project") {
        return "#/projects/" + slug;
    }
    if (rec->type() == "topic") {
        return "#/wiki/" + slug;
    }
    if (rec->type() == "proposal") {
        return "#/inbox?sheet=approve/" + tail;
    }
    if (rec->type() == "settings") {
        return "#/settings";
    }
    return "#/inbox";
}

std::optional<std::string> deletionGuard(const StoreState& state, const Record& record) {
    if (record.type() == "item" && isOutsideEvent(record)) {
        std::string reason = "Events from Google Calendar are changed there.";
        if (hasFacet(record, "task") || hasFacet(record, "body")) {
            reason += " Remove the todo or the note on its own.";
        }
        return reason;
    }
    if (record.type() == "folder") {
        if (auto refusal = folderLockCheck(state, record.id(), true)) {
            return std::string(refusal->what());
        }
    }
    if (record.type() == "settings") {
        return "Settings can't be deleted.";
    }
    if (record.type() == "person") {
        const json::value* isYou = record.get("isYou");
        // The record with id "person:me" or any person with isYou set to true is protected.
        if (record.id() == "person:me" || (isYou && isYou->is_bool() && isYou->get_bool())) {
            return "This is you. It can't be deleted.";
        }
    }
    return std::nullopt;
}

std::string uniqueSlug(const StoreState& state, const std::string& type, const std::string& slug,
                       const std::string& exceptId) {
    std::vector<std::string> family = {type};
    // People and organisations share one slug space, so a person cannot take an organisation's
    // slug.
    if (type == "person" || type == "org") {
        family = {"person", "org"};
    }
    auto taken = [&](const std::string& candidate) {
        // withSlug also returns records whose note slug matches, so those block a candidate too.
        for (const auto& rec : state.withSlug(candidate)) {
            if (rec->id() != exceptId &&
                std::find(family.begin(), family.end(), rec->type()) != family.end()) {
                return true;
            }
        }
        return false;
    };
    if (!taken(slug)) {
        return slug;
    }
    // Counts up from 2 until a candidate is free: if "ana" and "ana-2" are taken the result is
    // "ana-3".
    for (int n = 2;; ++n) {
        std::string candidate = slug + "-" + std::to_string(n);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

}  // namespace wenlo::store
