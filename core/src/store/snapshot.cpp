/*
 * Loads, checks, seeds and writes vault snapshots. loadSnapshot sends a version-2 root through
 * validateSnapshot, dropBadPrefs and applyRootRule. A root with an "items" list is instead
 * converted by legacyItem onto a baseline with every seeded folder. That result goes back through
 * snapshotValue and validateSnapshot, so both paths meet the same checks. writeSnapshotText joins
 * the cached JSON text of shared pieces into one reused buffer, and stateOf hands the records,
 * bodies and meta "rev" to buildState.
 */
#include "store/snapshot.hpp"

#include "engine/op_error.hpp"
#include "store/clock.hpp"
#include "store/details.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/notebook.hpp"
#include "store/note_properties.hpp"
#include "store/record_schema.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

namespace wenlo::store {

using engine::invalid;

// Serializes on first use and keeps the text, so a piece shared by many snapshots is serialized
// once however often they are written; makePiece makes pieces const, so the value cannot change
// under the cache.
const std::string& Piece::json() const {
    if (!json_) {
        json_ = json::serialize(value_);
    }
    return *json_;
}

PiecePtr makePiece(json::value value) { return std::make_shared<const Piece>(std::move(value)); }

namespace {

bool isNumber(const json::value* value, double expected) {
    auto number = value ? numberOf(*value) : std::nullopt;
    return number && *number == expected;
}

// An absent order is accepted. A present one must be a list of at most 20000 strings, each passing
// isRecordId and none repeated, so ["a","a"] is refused even when "a" is valid.
void checkFolderOrder(const json::object& record) {
    const json::value* order = member(record, "keldaOrder");
    if (!order) {
        return;
    }
    const auto* list = order->if_array();
    if (!list || list->size() > 20000) {
        throw invalid("Invalid folder order");
    }
    // The views point into the record's own strings, which outlive this loop.
    std::unordered_set<std::string_view> seen;
    for (const auto& entry : *list) {
        if (!entry.is_string() || !isRecordId(entry.get_string()) ||
            !seen.insert(std::string_view(entry.get_string())).second) {
            throw invalid("Invalid folder order");
        }
    }
}

// Only body.properties is checked, and only when present: it must be a list that
// notePropertiesProblem accepts. Each entry whose id is kDetailsPropertyId has its string value
// parsed as JSON and passed to validateDetails with the vault kind. A missing or unparsable value
// is passed as null, so validateDetails decides whether that is allowed.
void checkDetailsProperty(const json::object& record, std::string_view kind) {
    const auto* body = objectMember(record, "body");
    const auto* properties = body ? member(*body, "properties") : nullptr;
    if (!properties) {
        return;
    }
    if (!properties->is_array()) {
        throw invalid("Invalid record: body.properties: must be a list");
    }
    if (auto problem = notePropertiesProblem(*properties)) {
        throw invalid("Invalid record: body.properties: " + *problem);
    }
    for (const auto& property : properties->get_array()) {
        const auto* object = property.if_object();
        const auto* id = object ? stringMember(*object, "id") : nullptr;
        if (!id || *id != kDetailsPropertyId) {
            continue;
        }
        const auto* value = stringMember(*object, "value");
        auto parsed = value ? parseJson(*value) : std::nullopt;
        validateDetails(parsed ? *parsed : json::value(nullptr), kind);
    }
}

}  // namespace

// Checks one record as the snapshot rules do (ids unique are the caller's part).
void checkSnapshotRecord(const json::value& value, std::string_view kind) {
    // Needs an object with string id, type and slug before any deeper check. Folders then get
    // their order checked, and every record gets the details and validateRecord checks; the first
    // failure throws.
    const auto* record = value.if_object();
    if (!record || !stringMember(*record, "id") || !stringMember(*record, "type") ||
        !stringMember(*record, "slug")) {
        throw invalid("Invalid record");
    }
    if (*stringMember(*record, "type") == "folder") {
        checkFolderOrder(*record);
    }
    checkDetailsProperty(*record, kind);
    if (auto error = validateRecord(*record)) {
        throw invalid("Invalid record: " + *error);
    }
}

void checkSnapshotBody(std::string_view text) {
    // The limit counts UTF-16 units, not bytes: a character outside the basic plane counts two, so
    // a body of 250001 such characters is refused.
    if (text::utf16Length(text) > 500000) {
        throw invalid("Invalid body");
    }
}

// Every shape problem at the root gives the same error: version other than 2, more than 20000
// records, missing lists, meta without schemaVersion 4, or prefs that is not an object. The data
// is taken by value so records and pieces can be moved out of it.
Snapshot validateSnapshot(json::value data, std::string_view kind) {
    auto* root = data.if_object();
    const json::value* version = root ? member(*root, "version") : nullptr;
    const auto* recs = root ? arrayMember(*root, "recs") : nullptr;
    const auto* bodies = root ? arrayMember(*root, "bodies") : nullptr;
    const auto* activity = root ? arrayMember(*root, "activity") : nullptr;
    const auto* meta = root ? objectMember(*root, "meta") : nullptr;
    const auto* prefs = root ? objectMember(*root, "prefs") : nullptr;
    if (!isNumber(version, 2) || !recs || recs->size() > 20000 || !bodies || !activity || !meta ||
        !isNumber(member(*meta, "schemaVersion"), 4) || !prefs) {
        throw invalid("Invalid Vossa vault");
    }
    Snapshot snapshot;
    // Filled by the record loop and read by the body loop, so records must be handled first; a
    // body can only name an id seen among the records.
    std::unordered_set<std::string> ids;
    snapshot.recs.reserve(recs->size());
    // Goes through the root by name to get mutable elements, since recs above is a const view;
    // each object is moved into its record only after its checks pass.
    for (auto& value : (*root)["recs"].get_array()) {
        const auto* record = value.if_object();
        const auto* id = record ? stringMember(*record, "id") : nullptr;
        // Duplicate ids are caught here because checkSnapshotRecord leaves uniqueness to its
        // caller.
        if (!id || !ids.insert(std::string(*id)).second) {
            throw invalid("Invalid record");
        }
        checkSnapshotRecord(value, kind);
        snapshot.recs.push_back(makeRecord(std::move(value.get_object())));
    }
    for (auto& value : (*root)["bodies"].get_array()) {
        auto* pair = value.if_array();
        // Each body must be a pair of two strings whose first names a record, so ["x","text"] with
        // no record "x" is refused.
        if (!pair || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string() ||
            !ids.count(std::string((*pair)[0].get_string()))) {
            throw invalid("Invalid body");
        }
        checkSnapshotBody((*pair)[1].get_string());
        snapshot.bodies.emplace_back(std::string((*pair)[0].get_string()),
                                     makeBody(std::string((*pair)[1].get_string())));
    }
    // A null notebook counts as absent, so it is neither validated nor kept.
    if (const json::value* notebook = member(*root, "notebook"); notebook && !notebook->is_null()) {
        validateNotebook(*notebook);
        snapshot.notebook = makePiece(std::move((*root)["notebook"]));
    }
    // Activity entries are kept as they come, with no check of their contents.
    for (auto& entry : (*root)["activity"].get_array()) {
        snapshot.activity.push_back(makePiece(std::move(entry)));
    }
    snapshot.meta = std::move((*root)["meta"].get_object());
    snapshot.prefs = std::move((*root)["prefs"].get_object());
    // Any other root member goes into extra so that writing the snapshot carries it back out; the
    // known members were already moved from above.
    for (auto& [key, value] : *root) {
        static const std::unordered_set<std::string_view> known = {
            "version", "recs", "bodies", "activity", "meta", "prefs", "notebook"};
        if (!known.count(std::string_view(key))) {
            snapshot.extra[key] = std::move(value);
        }
    }
    return snapshot;
}

std::string snapshotText(const Snapshot& snapshot) {
    std::string out;
    writeSnapshotText(snapshot, out);
    return out;
}

// Member order is version, recs, bodies, activity, meta, prefs, notebook, then extra. Records,
// bodies and activity use each piece's cached text, so only meta, prefs and extra are serialized
// on every call.
void writeSnapshotText(const Snapshot& snapshot, std::string& out) {
    // The small members are made first, so that the reservation below holds the whole text: a
    // text that outgrew it would be copied into a buffer twice its size.
    std::string settings = ",\"meta\":" + json::serialize(snapshot.meta) + ",\"prefs\":" +
                           json::serialize(snapshot.prefs);
    std::string extra;
    for (const auto& [key, value] : snapshot.extra) {
        extra += ',';
        extra += json::serialize(json::value(key));
        extra += ':';
        extra += json::serialize(value);
    }
    // The 64 covers the fixed keys and brackets, the +12 is the length of the notebook key with
    // its comma and colon, +1 is each list comma, and +8 covers a body's brackets, comma and id
    // quotes.
    std::size_t size = 64 + settings.size() + extra.size();
    // The notebook's text before the many small pieces: made first, the one large piece can take
    // the room that the opened vault's text left free instead of growing the heap.
    if (snapshot.notebook) {
        size += snapshot.notebook->json().size() + 12;
    }
    for (const auto& rec : snapshot.recs) {
        size += rec->json().size() + 1;
    }
    for (const auto& [id, body] : snapshot.bodies) {
        size += id.size() + body->json().size() + 8;
    }
    for (const auto& entry : snapshot.activity) {
        size += entry->json().size() + 1;
    }
    out.clear();
    // A buffer already large enough is kept as it is; only a shortfall frees it and reserves anew.
    if (out.capacity() < size) {
        // Let go of the old buffer before taking a larger one, with room for the next few
        // commits to grow the text, so that a session reuses one buffer.
        std::string().swap(out);
        // About 3% headroom: an estimate of 32000 reserves 33000.
        out.reserve(size + size / 32);
    }
    out += "{\"version\":2,\"recs\":[";
    for (std::size_t i = 0; i < snapshot.recs.size(); ++i) {
        // A comma goes before every element but the first.
        out += i ? "," : "";
        out += snapshot.recs[i]->json();
    }
    out += "],\"bodies\":[";
    for (std::size_t i = 0; i < snapshot.bodies.size(); ++i) {
        out += i ? ",[" : "[";
        // Ids are escaped here as JSON strings, while the body piece already holds its own JSON
        // text.
        appendJsonString(out, snapshot.bodies[i].first);
        out += ',';
        out += snapshot.bodies[i].second->json();
        out += ']';
    }
    out += "],\"activity\":[";
    for (std::size_t i = 0; i < snapshot.activity.size(); ++i) {
        out += i ? "," : "";
        out += snapshot.activity[i]->json();
    }
    out += ']';
    // settings starts with its own comma, so it follows the activity list directly.
    out += settings;
    if (snapshot.notebook) {
        out += ",\"notebook\":";
        out += snapshot.notebook->json();
    }
    out += extra;
    out += '}';
}

// Builds the same members as a JSON tree instead of text; loadSnapshot uses it to send a converted
// legacy snapshot back through validateSnapshot.
json::value snapshotValue(const Snapshot& snapshot) {
    json::object out;
    out["version"] = 2;
    json::array recs;
    for (const auto& rec : snapshot.recs) {
        recs.emplace_back(rec->value());
    }
    out["recs"] = std::move(recs);
    json::array bodies;
    for (const auto& [id, body] : snapshot.bodies) {
        bodies.emplace_back(json::array{json::value(id), json::value(body->text())});
    }
    out["bodies"] = std::move(bodies);
    json::array activity;
    for (const auto& entry : snapshot.activity) {
        activity.emplace_back(entry->value());
    }
    out["activity"] = std::move(activity);
    out["meta"] = snapshot.meta;
    out["prefs"] = snapshot.prefs;
    if (snapshot.notebook) {
        out["notebook"] = snapshot.notebook->value();
    }
    for (const auto& [key, value] : snapshot.extra) {
        out[key] = value;
    }
    return out;
}

namespace {

// Every seeded record gets this one fixed stamp as created and updated, so baselines built at
// different times are equal.
constexpr const char* kSeedTime = "2026-10-19T00:00:00";

// The fields every seeded record shares; the title may be null, as for settings.
json::object seeded(std::string id, std::string type, std::string slug, json::value title) {
    return json::object{{"id", std::move(id)},     {"type", std::move(type)},
                        {"slug", std::move(slug)}, {"title", std::move(title)},
                        {"aliases", json::array()}, {"archived", nullptr},
                        {"created", kSeedTime},    {"updated", kSeedTime},
                        {"createdBy", "manual"},   {"updatedBy", "manual"}};
}

// One seeded folder: suffix gives both the id ("folder:" plus suffix) and the slug, parent is
// another seed's suffix or null for a top folder, and a null role leaves the role member out.
struct SeedFolder {
    const char* suffix;
    const char* title;
    const char* tree;
    const char* parent;
    const char* dir;
    const char* role;
    bool locked;
};

const SeedFolder kSeedFolders[] = {
    {"notes-daily", "Daily", "notes", nullptr, "daily", "daily", true},
    {"notes-inbox", "Inbox", "notes", nullptr, "inbox", "inbox", true},
    {"notes-meetings", "Meetings", "notes", nullptr, "meetings", "meetings", false},
    {"notes-ideas", "Ideas", "notes", nullptr, "ideas", nullptr, false},
    {"notes-business", "Business", "notes", nullptr, "business", nullptr, false},
    {"notes-places", "Places", "notes", nullptr, "places", "places", true},
    {"notes-projects", "Projects", "notes", nullptr, "projects", "projects", true},
    {"notes-corrections", "Corrections", "notes", nullptr, "Corrections", "corrections", true},
    {"wiki-business", "Business", "wiki", nullptr, "business", nullptr, false},
    {"wiki-places", "Places", "wiki", nullptr, "places", "wiki-places", true},
    {"wiki-people", "People", "wiki", nullptr, "people", "people", true},
    {"wiki-people-organizations", "Organizations", "wiki", "wiki-people", "organizations", "orgs",
     true},
    {"wiki-projects", "Projects", "wiki", nullptr, "projects", "wiki-projects", true},
    {"wiki-topics", "Topics", "wiki", nullptr, "topics", "topics", false},
};

// For the organizations seed this gives id folder:wiki-people-organizations with parent
// folder:wiki-people.
json::object seedFolder(const SeedFolder& seed) {
    json::object folder = seeded(std::string("folder:") + seed.suffix, "folder", seed.suffix,
                                 json::value(seed.title));
    folder["tree"] = seed.tree;
    folder["parent"] = seed.parent ? json::value(std::string("folder:") + seed.parent)
                                   : json::value(nullptr);
    folder["dir"] = seed.dir;
    if (seed.role) {
        folder["role"] = seed.role;
    }
    folder["locked"] = seed.locked;
    return folder;
}

// The default settings record, with empty business fields and the fixed defaults that follow.
json::object seedSettings() {
    json::object settings = seeded("settings:main", "settings", "main", nullptr);
    json::object business;
    for (const char* key :
         {"name", "owner", "address", "email", "phone", "iban", "bic", "taxNo", "regNo"}) {
        business[key] = "";
    }
    settings["business"] = std::move(business);
    settings["vatNote"] = "";
    settings["paymentTerms"] = 7;
    settings["ddv"] = json::object{{"threshold", 6000000}, {"countRent", true}};
    settings["touristTaxPayment"] = json::object{
        {"recipient", ""}, {"iban", ""}, {"reference", ""}, {"purpose", "OTHR"}};
    settings["templates"] = json::array();
    settings["categories"] =
        json::array{"Design & consulting", "Cleaning", "Rent", "Short-term stay", "Other"};
    settings["reminders"] = json::object{{"lockScreenSafe", true}};
    return settings;
}

// A folder belongs to the notes tree only through its "tree" member; wiki folders never match.
bool isNotesFolder(const Record& record) {
    return record.type() == "folder" && record.text("tree") == "notes";
}

}  // namespace

// Without legacyFolders only the inbox is kept of the notes folders, while every wiki folder is
// kept; with it all fourteen seeds are kept. The person "me" is filed in the wiki people folder,
// meta starts at rev 0, and applyRootRule then renames the inbox to Vault and hangs the other
// parentless notes folders under it.
Snapshot baselineSnapshot(bool legacyFolders) {
    Snapshot snapshot;
    for (const auto& seed : kSeedFolders) {
        bool notes = std::string_view(seed.tree) == "notes";
        if (notes && !legacyFolders && !(seed.role && std::string_view(seed.role) == "inbox")) {
            continue;
        }
        snapshot.recs.push_back(makeRecord(seedFolder(seed)));
    }
    json::object me = seeded("person:me", "person", "me", "Me");
    me["folder"] = "folder:wiki-people";
    me["handle"] = "me";
    me["tags"] = json::array();
    me["isYou"] = true;
    snapshot.recs.push_back(makeRecord(std::move(me)));
    snapshot.recs.push_back(makeRecord(seedSettings()));
    snapshot.meta = json::object{{"schemaVersion", 4},
                                 {"seedVersion", 0},
                                 {"rev", 0},
                                 {"origin", "baseline"},
                                 {"writes", 0}};
    applyRootRule(snapshot);
    return snapshot;
}

// The first notes folder with role inbox is the root; without one nothing changes. A rewrite is
// needed when the root is not titled Vault, or another notes folder has no parent or still has
// role daily. After one run neither holds, so running the rule again changes nothing.
void applyRootRule(Snapshot& snapshot) {
    RecordPtr root;
    for (const auto& rec : snapshot.recs) {
        if (isNotesFolder(*rec) && rec->text("role") == "inbox") {
            root = rec;
            break;
        }
    }
    if (!root) {
        return;
    }
    // A missing parent and a null parent both count as a top folder.
    auto parentless = [](const Record& rec) {
        const json::value* parent = rec.get("parent");
        return !parent || parent->is_null();
    };
    bool rewrite = root->text("title") != "Vault";
    for (const auto& rec : snapshot.recs) {
        if (rec != root && isNotesFolder(*rec) && (parentless(*rec) || rec->text("role") == "daily")) {
            rewrite = true;
        }
    }
    if (!rewrite) {
        return;
    }
    // Every notes folder is rebuilt as a new record, even one needing no change; records are
    // replaced, not edited, because snapshots share them.
    for (auto& rec : snapshot.recs) {
        if (!isNotesFolder(*rec)) {
            continue;
        }
        json::object value = rec->value();
        if (rec == root) {
            value["title"] = "Vault";
        } else {
            if (parentless(*rec)) {
                value["parent"] = root->id();
            }
            // The daily folder loses its role and lock and stays where it is, or under the root if
            // it had no parent.
            if (rec->text("role") == "daily") {
                value.erase("role");
                value["locked"] = false;
            }
        }
        rec = makeRecord(std::move(value));
    }
}

namespace {

// "YYYY-MM-DDTHH:MM:SS" in the application's zone of a legacy time stamp (milliseconds or text).
std::string localTimeOf(const json::value* stamp);

json::object legacyItem(const json::object& legacy, std::string_view kind, Snapshot& snapshot,
                        std::map<std::string, std::string>& importFolders);

// recent is kept only as a list of at most 100 strings, and usage only as an object whose values
// are all finite numbers; a bad one is removed rather than refusing the vault.
void dropBadPrefs(json::object& prefs) {
    if (const json::value* recent = member(prefs, "recent")) {
        const auto* list = recent->if_array();
        bool ok = list && list->size() <= 100 &&
                  std::all_of(list->begin(), list->end(), [](const json::value& v) { return v.is_string(); });
        if (!ok) {
            prefs.erase("recent");
        }
    }
    if (const json::value* usage = member(prefs, "usage")) {
        const auto* map = usage->if_object();
        bool ok = map && std::all_of(map->begin(), map->end(), [](const auto& entry) {
                      auto number = numberOf(entry.value());
                      return number && std::isfinite(*number);
                  });
        if (!ok) {
            prefs.erase("usage");
        }
    }
}

}  // namespace

// Only the root's numeric version 2 decides the format; everything else is left to
// validateSnapshot.
bool isCurrentFormat(const json::value& data) {
    const auto* root = data.if_object();
    return isNumber(root ? member(*root, "version") : nullptr, 2);
}

// Prefs are cleaned only on the current-format path; a legacy vault keeps the baseline's prefs.
Snapshot loadSnapshot(json::value data, std::string_view kind) {
    const auto* root = data.if_object();
    if (isCurrentFormat(data)) {
        Snapshot snapshot = validateSnapshot(std::move(data), kind);
        dropBadPrefs(snapshot.prefs);
        applyRootRule(snapshot);
        return snapshot;
    }
    // Starting from every seeded notes folder lets folderFor match legacy folder names like Daily
    // to them by title.
    Snapshot snapshot = baselineSnapshot(true);
    const auto* items = root ? arrayMember(*root, "items") : nullptr;
    if (!items) {
        throw invalid("Invalid Vossa vault");
    }
    // Kept across all items so each new folder name creates one import folder, numbered in order
    // of first use.
    std::map<std::string, std::string> importFolders;
    for (const auto& entry : *items) {
        const auto* legacy = entry.if_object();
        if (!legacy) {
            throw invalid("Invalid Vossa vault");
        }
        snapshot.recs.push_back(makeRecord(legacyItem(*legacy, kind, snapshot, importFolders)));
    }
    // The converted snapshot is turned into JSON and checked like a current one, so a bad legacy
    // item fails with the same errors.
    Snapshot checked = validateSnapshot(snapshotValue(snapshot), kind);
    applyRootRule(checked);
    return checked;
}

namespace {

// A string ending in Z is rebuilt as date and time and passed through localMillis and
// ljubljanaIso; a failed parse gives 0. Other text of at least 19 characters is taken as local
// time as written. Ten-character text gets midnight. Anything else is read as milliseconds, and an
// unreadable stamp becomes 0.
std::string localTimeOf(const json::value* stamp) {
    // Legacy stamps are milliseconds since the epoch, or ISO text.
    if (stamp && stamp->is_string()) {
        std::string text(stamp->get_string());
        if (text.size() >= 19 && text.back() == 'Z') {  // UTC: the zone's wall clock of it
            auto utc = localMillis(text.substr(0, 10) + "T" + text.substr(11, 8));
            return ljubljanaIso(utc ? *utc : 0);
        }
        if (text.size() >= 19) {
            return text.substr(0, 10) + "T" + text.substr(11, 8);
        }
        if (text.size() == 10) {
            return text + "T00:00:00";
        }
    }
    auto millis = stamp ? numberOf(*stamp) : std::nullopt;
    return ljubljanaIso(millis ? *millis : 0);
}

// Missing and non-string members both give empty text.
std::string textOf(const json::object& legacy, std::string_view key) {
    const auto* value = stringMember(legacy, key);
    return value ? std::string(*value) : std::string();
}

// An empty name or "Inbox" goes to the inbox. Otherwise a notes folder with the same title is
// reused, so a second item naming a folder finds the one the first created. A new folder is
// top-level, unlocked and numbered from the import count, so the first is folder:import-1.
std::string folderFor(const std::string& name, Snapshot& snapshot,
                      std::map<std::string, std::string>& importFolders) {
    if (name.empty() || name == "Inbox") {
        return "folder:notes-inbox";
    }
    for (const auto& rec : snapshot.recs) {
        if (isNotesFolder(*rec) && rec->text("title") == name) {
            return rec->id();
        }
    }
    auto found = importFolders.find(name);
    if (found != importFolders.end()) {
        return found->second;
    }
    std::string id = "folder:import-" + std::to_string(importFolders.size() + 1);
    json::object folder = seeded(id, "folder", "import-" + std::to_string(importFolders.size() + 1),
                                 json::value(name));
    folder["tree"] = "notes";
    folder["parent"] = nullptr;
    std::string dir = slugify(name);
    // A name that slugify turns into "untitled" gets the directory "notes" instead.
    folder["dir"] = dir == "untitled" ? "notes" : dir;
    folder["locked"] = false;
    snapshot.recs.push_back(makeRecord(std::move(folder)));
    importFolders.emplace(name, id);
    return id;
}

// Ids that are not strings are serialized, so a numeric id 7 gives "item:7" and a slug ending in
// "-7". The slug comes from the title only when its normalized form has an ASCII letter or digit,
// else "item". A blank title becomes Untitled only after the slug is chosen. done counts when it
// is true or a nonzero number.
json::object legacyItem(const json::object& legacy, std::string_view kind, Snapshot& snapshot,
                        std::map<std::string, std::string>& importFolders) {
    std::string legacyId;
    if (const json::value* id = member(legacy, "id")) {
        legacyId = id->is_string() ? std::string(id->get_string()) : json::serialize(*id);
    }
    std::string title = textOf(legacy, "title");
    std::string normal = normalizeName(title);
    bool plain = std::any_of(normal.begin(), normal.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    std::string slug = plain ? slugify(title) : "item";
    if (isBlank(title)) {
        title = "Untitled";  // an item needs a title; keep the legacy entry rather than refuse
    }
    // One legacy stamp serves as both created and updated.
    std::string time = localTimeOf(member(legacy, "updated"));
    json::object item = seeded("item:" + legacyId, "item", slug + "-" + legacyId, json::value(title));
    item["created"] = time;
    item["updated"] = time;
    std::string body = textOf(legacy, "body");
    const json::value* done = member(legacy, "done");
    bool isDone = done && ((done->is_bool() && done->get_bool()) || (numberOf(*done) && *numberOf(*done) != 0));
    if (kind == "todo") {
        json::object task{{"status", isDone ? "done" : "todo"},
                          {"done", isDone ? json::value(time) : json::value(nullptr)}};
        std::string day = textOf(legacy, "date").substr(0, 10);
        if (!day.empty()) {
            task["day"] = day;
        }
        item["task"] = std::move(task);
        if (!body.empty()) {
            item["body"] = json::object{{"folder", "folder:notes-inbox"}};
            snapshot.bodies.emplace_back(item["id"].get_string().c_str(), makeBody(body));
        }
    } else if (kind == "calendar") {
        // Keeps date, hour and minute and adds zero seconds, so "YYYY-MM-DDTHH:MM..." gives
        // "YYYY-MM-DDTHH:MM:00"; shorter text keeps only the date at midnight.
        auto minute = [](const std::string& text) {
            return text.size() >= 16 ? text.substr(0, 16) + ":00" : text.substr(0, 10) + "T00:00:00";
        };
        // A legacy entry without a date has no time to keep; one without an end ends at its start.
        std::string start = textOf(legacy, "date");
        std::string end = textOf(legacy, "end").empty() ? start : textOf(legacy, "end");
        if (!start.empty()) {
            item["time"] = json::object{{"start", minute(start)},
                                        {"end", minute(end)},
                                        {"allDay", false},
                                        {"source", "vossa"},
                                        {"calendar", "Personal"},
                                        {"description", body}};
        }
    } else if (kind == "notes") {
        // Notes always get a body, empty text included, filed in the folder folderFor picks; other
        // kinds keep only the fields above.
        item["body"] = json::object{{"folder", folderFor(textOf(legacy, "folder"), snapshot, importFolders)}};
        snapshot.bodies.emplace_back(item["id"].get_string().c_str(), makeBody(body));
    }
    return item;
}

}  // namespace

StatePtr stateOf(const Snapshot& snapshot) {
    // A missing or non-numeric rev starts the state at 0.
    auto rev = numberOf(snapshot.meta.contains("rev") ? snapshot.meta.at("rev") : json::value(0));
    return buildState(snapshot.recs, snapshot.bodies, rev ? *rev : 0);
}

}  // namespace wenlo::store
