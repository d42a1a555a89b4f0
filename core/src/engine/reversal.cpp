/*
 * Computes the changes that undo or redo a recorded transaction against the store as it is now, as
 * a three-way merge: expected is the side of each change the store should still show, target is
 * the side to return to, and current is the store now. Bodies are replaced whole, and only while
 * their text still equals the expected text. Records are created, deleted or merged key by key.
 * The task, time, body and links facets merge one level deeper, and a reminders list merges entry
 * by entry by its key. Each field or entry whose current value moved away from the expected one is
 * left alone and counted in skipped.
 */
#include "engine/reversal.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace wenlo::engine {

namespace json = boost::json;
using store::RecordPtr;

namespace {

// Members compared as values; nullptr stands for "absent".
bool same(const json::value* a, const json::value* b) {
    if (!a || !b) {
        return a == b;
    }
    return store::sameValue(*a, *b);
}

// Keys of a and then b, in first-seen order and each once; for example {x, y} and {y, z} give x,
// y, z.
std::vector<std::string> unionOfKeys(const json::object& a, const json::object& b) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto* object : {&a, &b}) {
        for (const auto& [key, value] : *object) {
            if (seen.insert(std::string(key)).second) {
                keys.emplace_back(key);
            }
        }
    }
    return keys;
}

// Applies the expected-to-target edits onto a copy of the current object, adding to skipped for
// each key or reminder that changed since the transaction.
class Merger {
public:
    int skipped = 0;

    // Sets `out[key]` to the target when the current value still equals the expected one.
    void mergeKey(json::object& out, const std::string& key, const json::value* expected,
                  const json::value* target, bool deeper) {
        // A key the transaction didn't change is left as it is now, even if it was edited later.
        if (same(expected, target)) {
            return;
        }
        const json::value* current = out.if_contains(key);
        // When all three sides are objects, a facet key merges member by member, so reverting one
        // inner member keeps later edits to its siblings. The recursion passes no facet keys, so
        // the merge goes only one level down.
        if (deeper && expected && target && current && expected->is_object() &&
            target->is_object() && current->is_object()) {
            json::object merged = current->get_object();
            mergeObject(merged, expected->get_object(), target->get_object(), {});
            out[key] = std::move(merged);
            return;
        }
        // A reminders list found at any level the merge reaches is merged per entry rather than
        // compared as one value, but only when each side is an array or absent.
        if (key == "reminders" && isListOrAbsent(expected) && isListOrAbsent(target) &&
            isListOrAbsent(current)) {
            mergeReminders(out, expected, target, current);
            return;
        }
        // Any other key edited since the transaction keeps its current value and counts as
        // skipped.
        if (!same(current, expected)) {
            ++skipped;
            return;
        }
        // An absent target means the key didn't exist on that side, so reverting erases it.
        if (target) {
            out[key] = *target;
        } else {
            out.erase(key);
        }
    }

    void mergeObject(json::object& out, const json::object& expected, const json::object& target,
                     const std::set<std::string>& facetKeys) {
        for (const auto& key : unionOfKeys(expected, target)) {
            // The stamps are never reverted; reverseChanges writes fresh ones when anything
            // changed.
            if (key == "updated" || key == "updatedBy") {
                continue;
            }
            mergeKey(out, key, expected.if_contains(key), target.if_contains(key),
                     facetKeys.count(key) > 0);
        }
    }

private:
    static bool isListOrAbsent(const json::value* value) { return !value || value->is_array(); }

    // The first object entry whose string member key equals key. Entries that aren't objects or
    // have no key are passed over. list must be an array or null, which mergeKey checks before it
    // calls mergeReminders.
    static const json::object* entryOf(const json::value* list, const std::string& key) {
        if (!list) {
            return nullptr;
        }
        for (const auto& entry : list->get_array()) {
            const auto* object = entry.if_object();
            const auto* entryKey = object ? store::stringMember(*object, "key") : nullptr;
            if (entryKey && *entryKey == key) {
                return object;
            }
        }
        return nullptr;
    }

    static std::vector<std::string> keysOf(const json::value* list) {
        std::vector<std::string> keys;
        if (!list) {
            return keys;
        }
        for (const auto& entry : list->get_array()) {
            const auto* object = entry.if_object();
            const auto* entryKey = object ? store::stringMember(*object, "key") : nullptr;
            if (entryKey) {
                keys.emplace_back(*entryKey);
            }
        }
        return keys;
    }

    void mergeReminders(json::object& out, const json::value* expected, const json::value* target,
                        const json::value* current) {
        // The keys the transaction could have touched: those of expected in order, then the keys
        // that appear only in target.
        std::vector<std::string> keys = keysOf(expected);
        for (const auto& key : keysOf(target)) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
        // Starts from every current entry, so entries the transaction never touched survive in
        // place.
        std::map<std::string, std::optional<json::object>> result;  // nullopt: removed
        for (const auto& key : keysOf(current)) {
            result[key] = *entryOf(current, key);
        }
        for (const auto& key : keys) {
            const json::object* e = entryOf(expected, key);
            const json::object* t = entryOf(target, key);
            const json::object* c = entryOf(current, key);
            // An entry equal on both sides wasn't changed by the transaction, so its current
            // version stays.
            if (e && t && store::sameValue(*e, *t)) {
                continue;
            }
            if (!e || !t) {  // added or removed by the transaction
                json::value ev = e ? json::value(*e) : json::value(nullptr);
                // To remove an entry, the current entry must still equal the expected one. To
                // bring an entry back, there must be no current entry with its key.
                bool stillExpected = e ? (c && store::sameValue(*c, *e)) : !c;
                if (!stillExpected) {
                    // The entry to remove is already gone, so there is nothing to do, and it isn't
                    // counted.
                    if (e && !c) {
                        continue;  // already gone
                    }
                    ++skipped;
                    continue;
                }
                if (t) {
                    result[key] = *t;
                } else {
                    result[key] = std::nullopt;
                }
                continue;
            }
            // The entry was edited by the transaction but removed since, so it isn't recreated and
            // counts as skipped.
            if (!c) {
                ++skipped;
                continue;
            }
            json::object merged = *c;
            mergeObject(merged, *e, *t, {});
            result[key] = std::move(merged);
        }
        // The list is rebuilt in target's order first, then the remaining current entries in their
        // own order, and removed entries are dropped. For example, undoing the addition of b with
        // expected [a, b], target [a] and current [a, b, c] gives [a, c].
        json::array list;
        std::set<std::string> placed;
        for (const auto& key : keysOf(target)) {
            auto found = result.find(key);
            if (found != result.end() && found->second) {
                list.push_back(*found->second);
                placed.insert(key);
            }
        }
        for (const auto& key : keysOf(current)) {
            auto found = result.find(key);
            if (!placed.count(key) && found != result.end() && found->second) {
                list.push_back(*found->second);
                placed.insert(key);
            }
        }
        // An empty result removes the member instead of storing an empty list.
        if (list.empty()) {
            out.erase("reminders");
        } else {
            out["reminders"] = std::move(list);
        }
    }
};

}  // namespace

Reversal reverseChanges(const std::vector<store::Change>& recorded, const store::StoreState& now,
                        const std::string& at, const std::string& who, Direction direction) {
    Reversal reversal;
    bool undo = direction == Direction::Undo;
    for (const auto& change : recorded) {
        store::Change out;
        out.kind = change.kind;
        out.id = change.id;
        if (change.kind == store::Change::Kind::Body) {
            const store::BodyPtr& expected = undo ? change.bodyAfter : change.bodyBefore;
            const store::BodyPtr& target = undo ? change.bodyBefore : change.bodyAfter;
            auto current = now.bodyText(change.id);
            // With no expected body (the body didn't exist on that side), there must be no body
            // now. Otherwise the text must match exactly.
            bool matches = expected ? current && *current == expected->text() : !current;
            if (!matches) {
                ++reversal.skipped;
                continue;
            }
            out.bodyAfter = target;
            reversal.changes.push_back(std::move(out));
            continue;
        }
        const RecordPtr& expected = undo ? change.recAfter : change.recBefore;
        const RecordPtr& target = undo ? change.recBefore : change.recAfter;
        RecordPtr current = now.record(change.id);
        // No expected record means the reverted step brings the record back, but only if nothing
        // holds the id now. When both sides are absent, no change is made.
        if (!expected) {
            if (current) {
                ++reversal.skipped;
            } else if (target) {
                out.recAfter = target;
                reversal.changes.push_back(std::move(out));
            }
            continue;
        }
        // Reverting to no record deletes it even if it was edited since. A record that is already
        // gone needs nothing.
        if (!target) {
            if (current) {
                reversal.changes.push_back(std::move(out));  // delete, whatever changed since
            }
            continue;
        }
        // The record was expected but was deleted since, so nothing can be merged into it.
        if (!current) {
            ++reversal.skipped;
            continue;
        }
        Merger merger;
        json::object merged = current->value();
        // Only these four keys merge recursively; other object members are replaced whole or
        // skipped.
        merger.mergeObject(merged, expected->value(), target->value(),
                           {"task", "time", "body", "links"});
        reversal.skipped += merger.skipped;
        // When every key was unchanged or skipped, no change is emitted and the stamps stay
        // untouched.
        if (store::sameValue(merged, current->value())) {
            continue;
        }
        merged["updated"] = at;
        merged["updatedBy"] = who;
        out.recAfter = store::makeRecord(std::move(merged));
        reversal.changes.push_back(std::move(out));
    }
    return reversal;
}

}  // namespace wenlo::engine
