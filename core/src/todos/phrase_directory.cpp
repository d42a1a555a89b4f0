/*
 * Answers which record owns a lower-case tag or handle: the oldest project or place for a tag, the
 * oldest person or organisation for a handle, ordered by created text and then by id. A directory
 * built from a committed state pointer reads a table held in a static change cache, which reuses
 * the previous state's table when no changed id touches those four types. A directory built from a
 * bare state leaves owners_ empty, so each lookup scans the records instead. Both paths compare
 * the key as given, so callers pass it already lower-cased.
 */
#include "todos/phrase_directory.hpp"

#include "store/ids.hpp"
#include "text/words.hpp"
#include "views/state_cache.hpp"

#include <algorithm>

namespace wenlo::todos {
namespace {

using Owners = PhraseDirectory::Owners;

constexpr std::initializer_list<const char*> kTagTypes = {"project", "place"};
constexpr std::initializer_list<const char*> kHandleTypes = {"person", "org"};

// Created earlier, then the smaller id.
bool isOlder(const store::Record& record, const store::Record& than) {
    auto created = record.text("created");
    auto other = than.text("created");
    // The created values compare as text; a tie falls to the id, so exactly one record wins for
    // any pair.
    return created != other ? created < other : record.id() < than.id();
}

bool ownsNames(std::string_view type) {
    return type == "project" || type == "place" || type == "person" || type == "org";
}

// Files each record of the types under its lower-case field, the oldest one kept.
void fileOldest(const store::StoreState& state, std::initializer_list<const char*> types,
                const char* field, std::unordered_map<std::string, std::string>& owners) {
    std::unordered_map<std::string, store::RecordPtr> oldest;
    for (const char* type : types) {
        for (const store::RecordPtr& record : state.ofType(type)) {
            // A record whose field is empty is filed under the empty key, but tagOwner and
            // handleOwner return before ever looking it up.
            store::RecordPtr& kept = oldest[text::lowerCase(record->text(field))];
            if (!kept || isOlder(*record, *kept)) {
                kept = record;
            }
        }
    }
    // Each key of oldest is distinct and the tables start empty, so every emplace inserts.
    for (const auto& [key, record] : oldest) {
        owners.emplace(key, record->id());
    }
}

std::shared_ptr<const Owners> buildOwners(const store::StoreState& state) {
    auto owners = std::make_shared<Owners>();
    fileOldest(state, kTagTypes, "tag", owners->tags);
    fileOldest(state, kHandleTypes, "handle", owners->handles);
    return owners;
}

// The last state's table while no project, place, person or organisation changed.
std::optional<std::shared_ptr<const Owners>> keepOwners(const std::shared_ptr<const Owners>& last,
                                                        const std::vector<std::string>& changed,
                                                        const store::StoreState& state) {
    // A changed id counts when the id itself names an owning type, which also covers an id whose
    // record is absent from the state. It also counts when its record in the state has such a
    // type. Either case forces a rebuild instead of reuse.
    bool touched = std::any_of(changed.begin(), changed.end(), [&state](const std::string& id) {
        store::RecordPtr record = state.record(id);
        return ownsNames(store::typeOfId(id)) || (record && ownsNames(record->type()));
    });
    return touched ? std::nullopt : std::optional(last);
}

std::optional<std::string> ownerIn(const std::unordered_map<std::string, std::string>& owners,
                                   std::string_view key) {
    // find needs a std::string key, so the view is copied.
    auto found = owners.find(std::string(key));
    return found == owners.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

// committed_ holds the state so that the reference in state_ stays valid for the directory's life.
PhraseDirectory::PhraseDirectory(const store::StatePtr& state) : committed_(state), state_(*state) {
    // One cache serves every directory built from a state pointer. It is given buildOwners to
    // build a table from scratch and keepOwners to carry the last table over.
    static views::ChangeCache<std::shared_ptr<const Owners>> cache;
    owners_ = cache.get(state, buildOwners, keepOwners);
}

std::optional<std::string> PhraseDirectory::oldestWith(std::initializer_list<const char*> types,
                                                       const char* field,
                                                       std::string_view key) const {
    // Used only when owners_ is empty: a full scan per call, with the same oldest rule as
    // fileOldest.
    store::RecordPtr oldest;
    for (const char* type : types) {
        for (const store::RecordPtr& record : state_.ofType(type)) {
            if (text::lowerCase(record->text(field)) == key &&
                (!oldest || isOlder(*record, *oldest))) {
                oldest = record;
            }
        }
    }
    return oldest ? std::optional(oldest->id()) : std::nullopt;
}

std::optional<std::string> PhraseDirectory::tagOwner(std::string_view tag) const {
    if (tag.empty()) {
        return std::nullopt;
    }
    // owners_ is null for a directory built from a bare state, since that constructor never sets
    // it.
    return owners_ ? ownerIn(owners_->tags, tag) : oldestWith(kTagTypes, "tag", tag);
}

std::optional<std::string> PhraseDirectory::handleOwner(std::string_view handle) const {
    if (handle.empty()) {
        return std::nullopt;
    }
    return owners_ ? ownerIn(owners_->handles, handle) : oldestWith(kHandleTypes, "handle", handle);
}

} // namespace wenlo::todos
