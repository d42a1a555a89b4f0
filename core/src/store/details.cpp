/*
 * Holds the fixed table of product kinds and their detail fields, and applies it to the
 * string-valued details object stored on an entry. validateDetails checks an incoming object
 * against its kind's fields and per-kind rules, and refuses with an `invalid` OpError.
 * defaultDetails builds the starting object for a kind and a day. detailsText and readDetails find
 * the stored JSON among the record's body properties; readDetails falls back to the defaults when
 * the JSON is missing or unusable.
 */
#include "store/details.hpp"

#include "engine/op_error.hpp"
#include "store/formats.hpp"
#include "store/names.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace wenlo::store {
namespace {

// These build fields positionally as key, label, type, options and hint; only select fields carry
// options.
DetailField text(std::string key, std::string label, std::string hint = "") {
    return {std::move(key), std::move(label), "text", {}, std::move(hint)};
}

DetailField typed(std::string key, std::string label, std::string type) {
    return {std::move(key), std::move(label), std::move(type), {}, ""};
}

DetailField select(std::string key, std::string label, std::vector<std::string> options) {
    return {std::move(key), std::move(label), "select", std::move(options), ""};
}

// The table is built once, on first call; productKind hands out pointers into it, and these stay
// valid for the program's life.
const std::vector<ProductKind>& kinds() {
    static const std::vector<ProductKind> table = {
        {"papers",
         "document",
         "Documents",
         {select("category", "Category",
                 {"Other", "Receipt", "Warranty", "Certificate", "Identity", "Insurance",
                  "Contract"}),
          text("issuer", "Issued by"), typed("issued", "Issue date", "date"),
          typed("expires", "Expiry date", "date"), text("reference", "Reference"),
          text("tags", "Tags", "Separate tags with commas")}},
        {"money",
         "entry",
         "Ledger",
         {select("entryType", "Entry type", {"Expense", "Income", "Budget"}),
          typed("date", "Date", "date"),
          text("amount", "Amount", "Positive amount, up to two decimal places"),
          select("currency", "Currency", {"EUR", "USD", "GBP"}),
          text("category", "Category", "Budgets match this exact category and month"),
          text("account", "Account"), text("payee", "Payee")}},
        {"people",
         "contact",
         "Contacts",
         {typed("email", "Email", "email"), text("phone", "Phone"),
          text("organisation", "Organisation"), text("group", "Group"),
          typed("birthday", "Birthday", "date"), typed("lastContact", "Last in touch", "date"),
          typed("followUp", "Follow up", "date"), text("address", "Address"),
          text("tags", "Tags")}},
        {"journal",
         "entry",
         "Journal",
         {typed("date", "Entry date", "date"),
          select("mood", "Mood", {"Unspecified", "Bright", "Calm", "Mixed", "Low", "Difficult"}),
          text("tags", "Tags")}},
        {"read",
         "book",
         "Library",
         {text("author", "Author"),
          select("status", "Reading status", {"To read", "Reading", "Finished", "Paused"}),
          typed("page", "Current page", "number"), typed("pages", "Total pages", "number"),
          text("source", "Source / reference", "Stored as text; never fetched"),
          text("tags", "Tags")}},
    };
    return table;
}

// These journal-only keys are accepted on top of the kind's fields. They get the 800-character
// limit, and defaultDetails adds them empty.
const std::vector<std::string> kReflectionAnswers = {"reflectionFeelings",
                                                     "reflectionAppreciation", "reflectionNext"};
// These further journal keys are allowed by validateDetails; checkJournal checks each only when it
// is present, and defaultDetails never adds them.
const std::vector<std::string> kCheckInKeys = {"checkInMode",        "promptFeelings",
                                               "promptAppreciation", "promptNext",
                                               "reviewStart",        "reviewEnd"};

bool contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

std::string lower(std::string_view text) { return text::services().lowerCase(text); }

// Accepts one to seven ASCII digits, so the later std::stol on page counts stays small; "0"
// passes.
bool wholeNumberText(std::string_view text) {
    return !text.empty() && text.size() <= 7 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts digits, optionally followed by a dot and one or two digits. "12" and "12.5" pass; "12.",
// ".5" and "1,5" fail.
bool isAmount(std::string_view text) {
    std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    if (whole.empty() || whole.size() > 9 ||
        !std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return true;
    }
    std::string_view fraction = text.substr(dot + 1);
    return !fraction.empty() && fraction.size() <= 2 &&
           std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; });
}

engine::OpError refusal(const std::string& message) { return engine::invalid(message); }

// Missing and non-string members both read as empty text.
std::string_view textOf(const json::object& details, std::string_view key) {
    const auto* value = stringMember(details, key);
    return value ? std::string_view(*value) : std::string_view();
}

// Runs after validateDetails has checked the kind's fields, so date is already a string here and
// only an empty date is refused. Check-in keys are optional but are checked when present.
void checkJournal(const json::object& details) {
    if (textOf(details, "date").empty()) {
        throw refusal("Choose an entry date");
    }
    if (const auto* mode = member(details, "checkInMode")) {
        static const std::vector<std::string> modes = {"daily",  "morning", "evening",
                                                       "free",   "weekly",  "monthly"};
        if (!mode->is_string() || !contains(modes, mode->get_string())) {
            throw refusal("Choose a valid reflection mode");
        }
    }
    for (const char* key : {"promptFeelings", "promptAppreciation", "promptNext"}) {
        if (const auto* prompt = member(details, key)) {
            if (!prompt->is_string() || isBlank(prompt->get_string()) ||
                text::utf16Length(prompt->get_string()) > 200) {
                throw refusal("Invalid reflection question");
            }
        }
    }
    for (const char* key : {"reviewStart", "reviewEnd"}) {
        if (const auto* day = member(details, key)) {
            if (!day->is_string() || !isRealDate(day->get_string())) {
                throw refusal("Invalid review date");
            }
        }
    }
    // Both dates are valid strings at this point, because non-strings threw above; they are
    // compared as text.
    if (member(details, "reviewStart") && member(details, "reviewEnd") &&
        textOf(details, "reviewStart") > textOf(details, "reviewEnd")) {
        throw refusal("Invalid review period");
    }
    for (const auto& key : kReflectionAnswers) {
        if (const auto* answer = member(details, key)) {
            if (!answer->is_string() || text::utf16Length(answer->get_string()) > 800) {
                throw refusal("Keep each check-in answer to 800 characters");
            }
        }
    }
    // Caps the whole object as serialized JSON, so several answers near their own limits can still
    // be refused together.
    if (text::utf16Length(json::serialize(details)) > 4000) {
        throw refusal("This check-in is too long to save. Shorten an answer or move more writing "
                      "into the journal below.");
    }
}

}  // namespace

// Scans the fixed table in order; returns nullptr for an unknown kind.
const ProductKind* productKind(std::string_view kind) {
    for (const auto& entry : kinds()) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

// Works in three passes. Every key must belong to the kind, with journal adding its extra keys.
// Every field of the kind must then be a string of at most 300 UTF-16 units. Kind-specific rules
// run last, and the object is returned as a copy, unchanged.
json::object validateDetails(const json::value& details, std::string_view kind) {
    const ProductKind* product = productKind(kind);
    if (!product) {
        throw refusal("Unknown product kind " + std::string(kind));
    }
    const auto* object = details.if_object();
    if (!object) {
        throw refusal("Invalid record details");
    }
    for (const auto& member : *object) {
        std::string_view key = member.key();
        bool known = std::any_of(product->fields.begin(), product->fields.end(),
                                 [&](const DetailField& f) { return f.key == key; });
        if (!known && kind == "journal") {
            known = contains(kReflectionAnswers, key) || contains(kCheckInKeys, key);
        }
        if (!known) {
            throw refusal("Unknown record detail");
        }
    }
    for (const auto& field : product->fields) {
        const auto* value = stringMember(*object, field.key);
        // A missing or non-string field is refused with the same length message, so every field of
        // the kind is required, even if empty.
        if (!value || text::utf16Length(*value) > 300) {
            throw refusal(field.label + " must be at most 300 characters");
        }
        std::string_view text = *value;
        // Selects have no empty option, so an empty value is refused; dates, emails and numbers
        // may be left empty.
        if (field.type == "select" && !contains(field.options, text)) {
            throw refusal("Choose a valid " + lower(field.label));
        }
        if (field.type == "date" && !text.empty() && !isRealDate(text)) {
            throw refusal("Enter a valid " + lower(field.label));
        }
        if (field.type == "email" && !text.empty() &&
            !text::regexTest("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$", "", text)) {
            throw refusal("Enter a valid email address");
        }
        if (field.type == "number" && !text.empty() && !wholeNumberText(text)) {
            throw refusal(field.label + " must be a whole positive number");
        }
    }
    // The money defaults ("0.00", "Other" and the given day) pass both checks when that day is not
    // empty.
    if (kind == "money") {
        if (!isAmount(textOf(*object, "amount"))) {
            throw refusal("Enter a positive amount with up to two decimal places");
        }
        if (textOf(*object, "date").empty() || isBlank(textOf(*object, "category"))) {
            throw refusal("Add a date and category");
        }
    }
    if (kind == "journal") {
        checkJournal(*object);
    }
    // An empty page counts as 0, and both texts already passed wholeNumberText before they reach
    // std::stol. Example: page 120 with pages 90 is refused.
    if (kind == "read" && !textOf(*object, "pages").empty() &&
        std::stol(std::string(textOf(*object, "page").empty() ? "0" : textOf(*object, "page"))) >
            std::stol(std::string(textOf(*object, "pages")))) {
        throw refusal("Current page cannot exceed total pages");
    }
    return *object;
}

// Unknown kinds get an empty object. Each field starts empty or at its first option, for example
// money's entryType "Expense" and currency "EUR".
json::object defaultDetails(std::string_view kind, std::string_view day) {
    const ProductKind* product = productKind(kind);
    json::object details;
    if (!product) {
        return details;
    }
    for (const auto& field : product->fields) {
        details[field.key] = field.options.empty() ? "" : field.options.front();
    }
    // These overrides come after the field loop, so they replace the empty values it wrote.
    if (kind == "money" || kind == "journal") {
        details["date"] = day;
    }
    if (kind == "journal") {
        for (const auto& key : kReflectionAnswers) {
            details[key] = "";
        }
    }
    if (kind == "money") {
        details["amount"] = "0.00";
        details["category"] = "Other";
    }
    return details;
}

// Searches body.properties for the first object whose id is the details property. If that entry
// has no string value, the search stops with nullopt instead of trying later entries.
std::optional<std::string> detailsText(const Record& record) {
    const auto* body = record.object("body");
    const auto* properties = body ? arrayMember(*body, "properties") : nullptr;
    if (!properties) {
        return std::nullopt;
    }
    for (const auto& property : *properties) {
        const auto* object = property.if_object();
        const auto* id = object ? stringMember(*object, "id") : nullptr;
        if (id && *id == kDetailsPropertyId) {
            const auto* value = stringMember(*object, "value");
            return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Unparseable or non-object JSON falls back to the defaults, which are not validated. Their day is
// the first ten characters of created.
json::object readDetails(const Record& record, std::string_view kind) {
    if (auto text = detailsText(record)) {
        if (auto parsed = parseJson(*text); parsed && parsed->is_object()) {
            return parsed->get_object();
        }
    }
    return defaultDetails(kind, record.text("created").substr(0, 10));
}

}  // namespace wenlo::store
