/*
 * Builds the registry of record types once and answers lookups on it. buildTypes lists each type
 * with its kind (page, record or system) and display data. It then gives a few types editable
 * field definitions, made by small helpers that each return a changed FieldDef copy. recordTypes
 * keeps the result in a function-local static, so recordType, fieldDef and isPageType all scan
 * that one vector, and the pointers they return stay valid. A separate static table lists
 * relations between types, and roleDescription maps folder roles to sentences.
 */
#include "store/record_types.hpp"

#include <stdexcept>

namespace wenlo::store {
namespace {

// The base builder; the other helpers start from it and set one member more.
FieldDef field(std::string key, std::string label, std::string kind) {
    FieldDef def;
    def.key = std::move(key);
    def.label = std::move(label);
    def.kind = std::move(kind);
    return def;
}

FieldDef select(std::string key, std::string label, std::vector<std::string> options) {
    FieldDef def = field(std::move(key), std::move(label), "select");
    def.options = std::move(options);
    return def;
}

// `to` lists the allowed target types; many marks a link that holds a list, and it defaults to a
// single link.
FieldDef relation(std::string key, std::string label, std::vector<std::string> to,
                  bool many = false) {
    FieldDef def = field(std::move(key), std::move(label), "relation");
    def.to = std::move(to);
    def.many = many;
    return def;
}

// These take the definition by value and return the changed copy, so they nest, as in
// placeholder(unit(field(...), "/ h"), "Add rate…").
FieldDef readonly(FieldDef def) {
    def.readonly = true;
    return def;
}

FieldDef placeholder(FieldDef def, std::string text) {
    def.placeholder = std::move(text);
    return def;
}

FieldDef unit(FieldDef def, std::string text) {
    def.unit = std::move(text);
    return def;
}

// The same nine colour names the record schema accepts for places and projects.
const std::vector<std::string> kColours = {"blue", "plum",  "crimson", "brown", "teal",
                                           "orange", "amber", "green",  "gray"};
const std::vector<std::string> kLinkable = {"item",    "topic",   "person", "org", "place",
                                            "project", "invoice", "bill",   "stay"};

std::vector<RecordType> buildTypes() {
    std::vector<RecordType> types = {
        {"note", "page", "Entry", "Journal", "note", "notes", "inbox", {}, {}},
        {"topic", "page", "Wiki page", "Wiki pages", "file", "wiki", "topics", {}, {}},
        {"person", "page", "Person", "People", "user", "wiki", "people", {}, {}},
        {"org", "page", "Organization", "Organizations", "building", "wiki", "orgs", {}, {}},
        {"place", "page", "Place", "Places", "house", "wiki", "wiki-places", {}, {}},
        {"project", "page", "Project", "Projects", "box", "wiki", "wiki-projects", {}, {}},
        {"invoice", "record", "Invoice", "Invoices", "receipt", "", "", {}, {}},
        {"bill", "record", "Bill", "Bills", "file", "", "", {}, {}},
        {"stay", "record", "Stay", "Stays", "bed", "", "", {}, {}},
        {"todo", "record", "Todo", "Todos", "check", "", "", {}, {}},
        {"event", "record", "Event", "Events", "calendar", "", "", {}, {}},
        {"item", "record", "Item", "Items", "check", "", "", {}, {}},
        {"security", "record", "Security", "Securities", "chart", "", "", {}, {}},
        {"txn", "record", "Transaction", "Transactions", "coins", "", "", {}, {}},
        {"series", "system", "Price series", "Price series", "chart", "", "", {}, {}},
        {"timeentry", "record", "Time entry", "Time entries", "timer", "", "", {}, {}},
        {"transcript", "record", "Transcript", "Transcripts", "mic", "", "", {}, {}},
        {"folder", "system", "Folder", "Folders", "folder", "", "", {}, {}},
        {"proposal", "system", "Proposed change", "Proposed changes", "upload", "", "", {}, {}},
        {"mark", "system", "Mark", "Marks", "flag", "", "", {}, {}},
        {"settings", "system", "Settings", "Settings", "settings", "", "", {}, {}},
    };
    // Throws logic_error for a name missing from the list above, so a misspelt type fails when the
    // registry is first built.
    auto at = [&](std::string_view type) -> RecordType& {
        for (auto& entry : types) {
            if (entry.type == type) {
                return entry;
            }
        }
        throw std::logic_error("registry: no record type " + std::string(type));
    };

    at("note").fields = {relation("event", "Event", {"event"}),
                         readonly(field("date", "Date", "date"))};
    at("topic").fields = {relation("sources", "Sources", kLinkable, true)};

    at("person").fields = {
        placeholder(field("email", "Email", "email"), "Add email…"),
        placeholder(field("phone", "Phone", "phone"), "Add phone…"),
        placeholder(field("address", "Address", "text"), "Add address…"),
        relation("org", "Organization", {"org"}),
        field("role", "Role", "text"),
        select("language", "Language",
               {"Slovenian", "English", "Serbian", "Croatian", "German", "Lithuanian"}),
        select("channel", "Channel", {"WhatsApp", "Viber", "Email", "SMS"}),
        field("country", "Country", "text"),
        field("tags", "Tags", "tags"),
        readonly(field("handle", "Handle", "text")),
    };
    // `shown` names a subset of the field keys, in order.
    at("person").shown = {"email", "phone", "address"};

    // These two need members the helpers do not set, so they are built first and then placed in
    // the list.
    FieldDef taxId = placeholder(field("taxId", "Tax / VAT ID", "text"), "Add tax ID…");
    taxId.context = false;
    FieldDef category = field("defaultCategory", "Default category", "select");
    category.dynamicCategories = true;
    at("org").fields = {
        placeholder(field("address", "Address", "text"), "Add address…"),
        taxId,
        placeholder(field("email", "Email", "email"), "Add email…"),
        field("website", "Website", "url"),
        field("phone", "Phone", "phone"),
        unit(field("paymentTerms", "Payment terms", "number"), "days"),
        category,
        relation("related", "Related organization", {"org"}),
        field("short", "Short name", "text"),
        select("kind", "Kind", {"Company", "Sole proprietor", "Public body", "Own company"}),
        readonly(field("handle", "Handle", "text")),
    };
    at("org").shown = {"address", "taxId", "email"};

    at("place").fields = {
        select("kind", "Kind", {"Short-term rental", "Long-term rental", "Home", "Other"}),
        placeholder(field("address", "Address", "text"), "Add address…"),
        field("unit", "Unit", "text"),
        field("listingName", "Listing name", "text"),
        field("listingUrl", "Listing URL", "url"),
        field("liveSince", "Live since", "date"),
        field("sharedMeters", "Shared meters", "bool"),
        field("utilitiesToTenant", "Utilities to tenant", "bool"),
        field("monthlyBills", "Expected monthly bills", "tags"),
        select("color", "Colour", kColours),
        readonly(field("tag", "Tag", "text")),
    };
    at("place").shown = {"kind", "address"};

    at("project").fields = {
        relation("client", "Client", {"org"}),
        select("status", "Status", {"Active", "Paused", "Done"}),
        placeholder(field("repo", "Repo", "url"), "Add repo URL or path…"),
        placeholder(unit(field("rate", "Hourly rate", "money"), "/ h"), "Add rate…"),
        select("color", "Colour", kColours),
        readonly(field("tag", "Tag", "text")),
    };
    at("project").shown = {"client", "status", "repo", "rate"};

    at("todo").fields = {
        field("day", "Day", "date"),
        field("time", "Time", "time"),
        relation("context", "Context", {"project", "place"}),
        field("reminder", "Reminder", "computed"),
        unit(field("duration", "Duration", "number"), "min"),
        field("deadline", "Deadline", "date"),
        select("repeat", "Repeat", {"daily", "weekly", "monthly", "yearly"}),
        relation("people", "People", {"person"}, true),
        relation("about", "About",
                 {"note", "topic", "person", "org", "place", "project", "invoice", "bill", "stay",
                  "event"}),
        field("notes", "Journal", "longtext"),
        readonly(select("status", "Status", {"todo", "doing", "waiting", "done"})),
        readonly(relation("project", "Project", {"project"})),
    };
    at("todo").shown = {"day", "time", "context", "reminder"};

    at("event").fields = {
        readonly(field("start", "Start", "datetime")),
        readonly(field("end", "End", "datetime")),
        readonly(field("calendar", "Calendar", "text")),
        readonly(field("location", "Location", "text")),
    };
    at("event").shown = {"start", "end", "calendar", "location"};
    return types;
}

}  // namespace

// Built on the first call; C++ initialises a function-local static exactly once, even when callers
// run at the same time.
const std::vector<RecordType>& recordTypes() {
    static const std::vector<RecordType> types = buildTypes();
    return types;
}

// Linear scan by type name; nullptr for a name not registered.
const RecordType* recordType(std::string_view type) {
    for (const auto& entry : recordTypes()) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

// nullptr when the type is unknown or has no such field; types given no fields, such as invoice,
// always return nullptr.
const FieldDef* fieldDef(std::string_view type, std::string_view key) {
    const RecordType* entry = recordType(type);
    if (!entry) {
        return nullptr;
    }
    for (const auto& def : entry->fields) {
        if (def.key == key) {
            return &def;
        }
    }
    return nullptr;
}

bool isPageType(std::string_view type) {
    const RecordType* entry = recordType(type);
    // False for unknown types as well as for record and system kinds.
    return entry && entry->kind == "page";
}

const std::vector<Relation>& relations() {
    // Each row gives an id, the source type, the member path within it (dotted for nested members
    // such as links.people), a flag set for list-valued members, and the allowed target types.
    static const std::vector<Relation> table = {
        {"person.org", "person", "org", false, {"org"}, "people"},
        {"project.client", "project", "client", false, {"org"}, "projects"},
        {"invoice.billTo", "invoice", "billTo", false, {"person", "org"}, "invoices"},
        {"invoice.project", "invoice", "project", false, {"project"}, "invoices"},
        {"invoice.place", "invoice", "place", false, {"place"}, "money"},
        {"invoice.stay", "invoice", "stay", false, {"stay"}, "invoices"},
        {"bill.place", "bill", "place", false, {"place"}, "bills"},
        {"bill.issuer", "bill", "issuer", false, {"org"}, "linked"},
        {"bill.shares.person", "bill", "shares.person", true, {"person"}, "money"},
        {"stay.place", "stay", "place", false, {"place"}, "stays"},
        {"stay.guest", "stay", "guest", false, {"person"}, "stays"},
        {"stay.guests", "stay", "guests", true, {"person"}, "stays"},
        {"stay.billedTo", "stay", "billedTo", false, {"person", "org"}, "linked"},
        {"item.people", "item", "links.people", true, {"person"}, "todos"},
        {"item.project", "item", "links.project", false, {"project"}, "todos"},
        {"item.place", "item", "links.place", false, {"place"}, "todos"},
        {"item.about", "item", "links.about", false, kLinkable, "todos"},
        {"org.related", "org", "related", false, {"org"}, "linked"},
        {"topic.sources", "topic", "sources", true, kLinkable, "linked"},
    };
    return table;
}

// Roles include those named in the type list above, such as inbox, topics and people. An unknown
// role gives an empty view.
std::string_view roleDescription(std::string_view role) {
    static const std::pair<std::string_view, std::string_view> descriptions[] = {
        {"daily", "Daily notes live here."},
        {"inbox", "Captures land here."},
        {"meetings", "Meeting notes land here."},
        {"places", "Place notes live here."},
        {"projects", "Project notes live here."},
        {"people", "Person pages live here."},
        {"orgs", "Organization pages live here."},
        {"wiki-places", "Place pages live here."},
        {"wiki-projects", "Project pages live here."},
        {"topics", "New wiki pages land here."},
        {"corrections", "Your corrections to the wiki live here."},
    };
    for (const auto& [key, text] : descriptions) {
        if (key == role) {
            return text;
        }
    }
    return {};
}

}  // namespace wenlo::store
