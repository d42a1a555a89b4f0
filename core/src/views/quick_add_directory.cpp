/*
 * Answers quick add's three questions from one store state: who owns a tag, who owns a handle, and
 * which person a typed word names. Tag and handle owners come from the shared lookup tables.
 * People are indexed by their folded short name and handle in a map built once per state and
 * reused through a StateCache. A word that names more than one person, or nobody, yields no
 * person, so an ambiguous word stays unresolved.
 */
#include "views/quick_add_directory.hpp"

#include "store/names.hpp"
#include "views/lookup_tables.hpp"
#include "views/state_cache.hpp"

#include <algorithm>
#include <unordered_map>

namespace wenlo::views {
namespace {

// Folded short names and handles of the people the user may mean: not archived, not the user.
using PeopleByName = std::unordered_map<std::string, std::vector<store::RecordPtr>>;

// Leaves out people with any non-null `archived` value, people whose `isYou` is true, and the
// record `person:me`.
PeopleByName buildPeopleByName(const store::StoreState& state) {
    PeopleByName people;
    for (const store::RecordPtr& person : state.ofType("person")) {
        const store::json::value* archived = person->get("archived");
        const store::json::value* isYou = person->get("isYou");
        if ((archived && !archived->is_null()) ||
            (isYou && isYou->is_bool() && isYou->get_bool()) || person->id() == "person:me") {
            continue;
        }
        std::vector<std::string> names = {store::normalizeName(store::shortName(*person)),
                                          store::normalizeName(person->text("handle"))};
        // When the short name and the handle fold to the same text, the person is listed once
        // under it; listed twice, the single-match test in personNamed would reject them.
        if (names[0] == names[1]) {
            names.pop_back();
        }
        for (const std::string& name : names) {
            // A person with no handle (or no short name) gets no entry under the empty key.
            if (!name.empty()) {
                people[name].push_back(person);
            }
        }
    }
    return people;
}

const PeopleByName& peopleByName(const store::StatePtr& state) {
    // One cache for the whole process, handed the builder so that repeated lookups against the
    // same state do not rebuild the map.
    static StateCache<PeopleByName> cache;
    return cache.get(state, buildPeopleByName);
}

std::optional<std::string> lookUp(const std::unordered_map<std::string, std::string>& table,
                                  std::string_view key) {
    // The key is copied into a std::string because the table's find takes a std::string.
    const auto found = table.find(std::string(key));
    return found == table.end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace

StoreDirectory::StoreDirectory(store::StatePtr state) : state_(std::move(state)) {}

std::optional<std::string> StoreDirectory::tagOwner(std::string_view tag) const {
    return lookUp(lookupTables(state_).tag, tag);
}

std::optional<std::string> StoreDirectory::handleOwner(std::string_view handle) const {
    return lookUp(lookupTables(state_).handle, handle);
}

std::optional<text::QuickAddDirectory::Person>
StoreDirectory::personNamed(std::string_view word) const {
    const PeopleByName& people = peopleByName(state_);
    if (people.empty()) {
        return std::nullopt;
    }
    const auto found = people.find(store::normalizeName(word));
    // Only a name held by exactly one person resolves: with two people short-named "ana", the word
    // "Ana" gives nullopt.
    if (found == people.end() || found->second.size() != 1) {
        return std::nullopt;
    }
    const store::Record& person = *found->second.front();
    return Person{person.id(), store::shortName(person), std::string(person.text("handle"))};
}

} // namespace wenlo::views
