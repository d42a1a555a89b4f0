#pragma once
// StoreState: the in-memory, indexed store that operations read. Never changed in place;
// applyChanges makes a new state sharing every bucket it did not touch. Derived indexes are made
// lazily, once per state.

#include "store/record.hpp"
#include "store/shared_map.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wenlo::store {

// One change of an operation: a record (before/after, null when absent) or a body.
struct Change {
    enum class Kind { Rec, Body };
    Kind kind = Kind::Rec;
    std::string id;
    RecordPtr recBefore, recAfter;
    BodyPtr bodyBefore, bodyAfter;
};

struct InboundRef {
    std::string from;
    std::string rel;
    std::string field;
};

class StoreState;
using StatePtr = std::shared_ptr<const StoreState>;

class StoreState {
public:
    SharedMap<RecordPtr> recs;
    SharedMap<BodyPtr> bodies;
    double rev = 0;
    // Changes per record type since the records were loaded, and the load's epoch: together the
    // cache key of views that depend on a few types.
    std::uint64_t epoch = 0;
    std::map<std::string, std::uint64_t> typeChanges;

    StoreState() = default;
    StoreState(const StoreState& other);  // copies the data, not the derived indexes
    StoreState& operator=(const StoreState&) = delete;

    // Lookups.
    RecordPtr record(const std::string& id) const;
    // The exact id, else the record listing it in `ids` (when no record has it as its own id).
    RecordPtr resolve(const std::string& id) const;
    std::optional<std::string> bodyText(const std::string& id) const;
    // The item whose note slug is this slug.
    RecordPtr itemByNoteSlug(const std::string& slug) const;
    // The records whose slug or note slug is this one.
    const std::vector<RecordPtr>& withSlug(const std::string& slug) const;
    const std::vector<RecordPtr>& ofType(const std::string& type) const;
    // Children of a folder: folders by parent, records by folder, items by body.folder; roots
    // under the empty key.
    const std::vector<RecordPtr>& childrenOf(const std::string& folderId) const;
    RecordPtr folderOfRole(const std::string& role) const;
    // The pages (and notes) whose normalised title is this one.
    const std::vector<RecordPtr>& pagesTitled(const std::string& normalTitle) const;
    RecordPtr homeFolder(const std::string& type) const;
    const std::vector<RecordPtr>& withFacet(const std::string& facet) const;
    const std::vector<InboundRef>& inbound(const std::string& id) const;
    // Folder titles from the root down to this folder, stopping at a cycle.
    std::vector<RecordPtr> folderPath(const std::string& folderId) const;
    // Forgets the derived indexes; for the engine's private working state, which it changes in
    // place before handing it out.
    void dropIndexes() { indexes_.reset(); }
    // Uses the derived indexes of a state that holds the same records (the one this copy was
    // made from, before it changes); both fill them in as they are asked for.
    void shareIndexes(const StoreState& same);
    // Sets up the derived indexes of a state made from `earlier` by these changes, so that they
    // are made from the earlier state's rather than from every record.
    void deriveIndexes(const StoreState& earlier, const std::vector<Change>& changes);
    // `<epoch>:<count for type 1>.<count for type 2>…`
    std::string cacheKey(const std::vector<std::string>& types) const;

private:
    struct Indexes;
    struct KeyedIndex;
    const Indexes& indexes() const;
    const std::vector<RecordPtr>& filedUnder(KeyedIndex& index, const std::string& key) const;
    mutable std::shared_ptr<Indexes> indexes_;
};

StatePtr buildState(const std::vector<RecordPtr>& records,
                    const std::vector<std::pair<std::string, BodyPtr>>& bodies, double rev);
// Applies the changes; rev defaults to the old rev + 1.
StatePtr applyChanges(const StoreState& state, const std::vector<Change>& changes,
                      std::optional<double> rev = std::nullopt);

// Item helpers.
bool hasFacet(const Record& record, std::string_view facet);
std::string noteTitle(const Record& record);
std::string noteSlug(const Record& record);
// An item whose time comes from outside the program (a source other than vossa).
bool isOutsideEvent(const Record& record);
bool isPage(const Record& record);

// Names and routes.
std::string displayTitle(const StoreState& state, const std::string& id);
std::string displayTitleOf(const Record& record);
std::string shortName(const Record& record);
std::string routeOf(const StoreState& state, const std::string& id);
// The reason a record may not be deleted, or nullopt.
std::optional<std::string> deletionGuard(const StoreState& state, const Record& record);

// A slug of the same family that is free (leaving `exceptId` out): slug, slug-2, slug-3, …
std::string uniqueSlug(const StoreState& state, const std::string& type, const std::string& slug,
                       const std::string& exceptId = "");

}  // namespace wenlo::store
