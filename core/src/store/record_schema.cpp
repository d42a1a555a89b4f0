/*
 * Checks a record object against its type's schema and returns the first problems as text.
 * validateRecord turns away an unknown type at once. Otherwise it runs the common field rules,
 * then the rule function listed for the type, all through one Checker that appends "path: message"
 * strings to a shared list. Nested objects and object lists get child Checkers with a dotted
 * prefix that write into the same list, giving failures such as "body.folder: is required" or
 * "units.0.person: must be a record id". Rules keep going after a failure, and validateRecord
 * keeps only the first three.
 */
#include "store/record_schema.hpp"

#include "store/formats.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/record_types.hpp"
#include "text/utf8.hpp"

#include <functional>
#include <vector>

namespace wenlo::store {
namespace {

// Collects failures while walking one record; a rule reads one member of the current object.
class Checker {
public:
    // Holds references, so the object and the failure list must outlive the checker; prefix is the
    // dotted path to this object, empty at the top level.
    Checker(const json::object& object, std::string prefix, std::vector<std::string>& failures)
        : object_(object), prefix_(std::move(prefix)), failures_(failures) {}

    const json::object& object() const { return object_; }
    std::string path(std::string_view key) const { return prefix_ + std::string(key); }
    void fail(std::string_view key, std::string_view message) {
        failures_.push_back(path(key) + ": " + std::string(message));
    }
    const json::value* get(std::string_view key) const { return member(object_, key); }

    // The member when present and not null; a missing required member is a failure.
    const json::value* present(std::string_view key, bool required) {
        // A null member is returned like any other value; text and format let it pass only when
        // nullable, while boolean, integer and the rest report it as the wrong kind.
        const json::value* value = get(key);
        if (!value) {
            if (required) {
                fail(key, "is required");
            }
            return nullptr;
        }
        return value;
    }

    // Length is counted in UTF-16 code units, so a character outside the Basic Multilingual Plane
    // counts as 2. min 1 gives "must not be empty", any other failing min gives "is too short",
    // and max 0 means no upper bound.
    void text(std::string_view key, bool required, std::size_t min = 0, std::size_t max = 0,
              bool nullable = false) {
        const json::value* value = present(key, required);
        if (!value || (nullable && value->is_null())) {
            return;
        }
        if (!value->is_string()) {
            fail(key, nullable ? "must be text or null" : "must be text");
            return;
        }
        std::size_t length = text::utf16Length(value->get_string());
        if (length < min) {
            fail(key, min == 1 ? "must not be empty" : "is too short");
        } else if (max && length > max) {
            fail(key, "must be at most " + std::to_string(max) + " characters");
        }
    }

    void oneOf(std::string_view key, bool required, const std::vector<std::string>& options) {
        const json::value* value = present(key, required);
        if (!value) {
            return;
        }
        if (value->is_string()) {
            for (const auto& option : options) {
                if (value->get_string() == option) {
                    return;
                }
            }
        }
        std::string list;
        for (const auto& option : options) {
            list += (list.empty() ? "" : ", ") + option;
        }
        fail(key, "must be one of " + list);
    }

    // check only ever sees strings; a number or an object fails with the same message as a badly
    // shaped string.
    void format(std::string_view key, bool required, bool (*check)(std::string_view),
                std::string_view message, bool nullable = false) {
        const json::value* value = present(key, required);
        if (!value || (nullable && value->is_null())) {
            return;
        }
        if (!value->is_string() || !check(value->get_string())) {
            fail(key, message);
        }
    }

    void ref(std::string_view key, bool required, bool nullable = false) {
        format(key, required, &isRecordId, "must be a record id", nullable);
    }

    void date(std::string_view key, bool required, bool nullable = false) {
        format(key, required, &isDateShape, "must be a date (YYYY-MM-DD)", nullable);
    }

    void datetime(std::string_view key, bool required, bool nullable = false) {
        format(key, required, &isDatetime, "must be a date or local date and time", nullable);
    }

    void partialDate(std::string_view key) {
        format(key, false, &isPartialDate, kPartialDateMessage);
    }

    // Null or a string such as "true" fails; only a JSON boolean passes.
    void boolean(std::string_view key, bool required) {
        const json::value* value = present(key, required);
        if (value && !value->is_bool()) {
            fail(key, "must be true or false");
        }
    }

    // An optional flag that may only be written as true: false, null or any other value fails,
    // while leaving it out passes.
    void isTrue(std::string_view key) {
        const json::value* value = present(key, false);
        if (value && !(value->is_bool() && value->get_bool())) {
            fail(key, "must be true");
        }
    }

    // Bounds are inclusive and checked only after the value is known to be whole; e.g. duration 0
    // with min 1 gives "duration: is out of range", and 1.5 gives "must be a whole number".
    void integer(std::string_view key, bool required, std::optional<double> min = {},
                 std::optional<double> max = {}) {
        const json::value* value = present(key, required);
        if (!value) {
            return;
        }
        if (!isWholeNumber(*value)) {
            fail(key, "must be a whole number");
            return;
        }
        double number = *numberOf(*value);
        if ((min && number < *min) || (max && number > *max)) {
            fail(key, "is out of range");
        }
    }

    // Fractions are allowed and only a lower bound applies; e.g. liters -0.5 with min 0 is out of
    // range.
    void number(std::string_view key, bool required, std::optional<double> min = {}) {
        const json::value* value = present(key, required);
        if (!value) {
            return;
        }
        auto number = numberOf(*value);
        if (!number) {
            fail(key, "must be a number");
        } else if (min && *number < *min) {
            fail(key, "is out of range");
        }
    }

    // A list whose entries each pass `entry` (given the entry's path and value).
    void list(std::string_view key, bool required, std::size_t max,
              const std::function<void(const std::string&, const json::value&)>& entry) {
        const json::value* value = present(key, required);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            fail(key, "must be a list");
            return;
        }
        const auto& items = value->get_array();
        // An oversized list adds this one failure and its entries are not checked; max 0 means no
        // limit.
        if (max && items.size() > max) {
            fail(key, "must have at most " + std::to_string(max) + " entries");
            return;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Entry paths add the index to the key, e.g. "ids.2", and the entry callback writes
            // them out itself.
            entry(path(key) + "." + std::to_string(i), items[i]);
        }
    }

    void textList(std::string_view key, bool required) {
        // Entries have no key of their own, so failures go straight into the shared list under the
        // entry path.
        list(key, required, 0, [&](const std::string& at, const json::value& value) {
            if (!value.is_string()) {
                failures_.push_back(at + ": must be text");
            }
        });
    }

    void refList(std::string_view key, bool required) {
        list(key, required, 0, [&](const std::string& at, const json::value& value) {
            if (!value.is_string() || !isRecordId(value.get_string())) {
                failures_.push_back(at + ": must be a record id");
            }
        });
    }

    // A nested object checked by `rules` with a prefix of its own.
    void nested(std::string_view key, bool required, const std::function<void(Checker&)>& rules) {
        const json::value* value = present(key, required);
        if (!value) {
            return;
        }
        if (!value->is_object()) {
            fail(key, "must be an object");
            return;
        }
        // The inner checker shares the failure list, so its failures come in order with the outer
        // ones.
        Checker inner(value->get_object(), path(key) + ".", failures_);
        rules(inner);
    }

    // Entries of a list that must be objects checked by `rules`.
    void objectList(std::string_view key, bool required, std::size_t max,
                    const std::function<void(Checker&)>& rules) {
        list(key, required, max, [&](const std::string& at, const json::value& value) {
            if (!value.is_object()) {
                failures_.push_back(at + ": must be an object");
                return;
            }
            // Each object entry gets a prefix such as "otherOrgs.3.", so its failures read
            // "otherOrgs.3.org: is required".
            Checker inner(value.get_object(), at + ".", failures_);
            rules(inner);
        });
    }

    std::vector<std::string>& failures() { return failures_; }

private:
    const json::object& object_;
    std::string prefix_;
    std::vector<std::string>& failures_;
};

const std::vector<std::string> kStatuses = {"todo", "doing", "waiting", "done"};
const std::vector<std::string> kColours = {"blue", "plum",  "crimson", "brown", "teal",
                                           "orange", "amber", "green",  "gray"};

// ASCII letters and digits, 1 to 64 bytes; "a1B" passes and "a-1" fails.
bool isRank(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

// Starts with a lower-case letter or a digit, then lower-case letters, digits or dashes; "ann-2"
// passes, while "-ann" and "Ann" fail.
bool isHandle(std::string_view text) {
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= '0' && text[0] <= '9'))) {
        return false;
    }
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
    }
    return true;
}

// A handle that must start with a letter: "2x" is a handle but not a tag.
bool isTag(std::string_view text) { return !text.empty() && text[0] >= 'a' && text[0] <= 'z' && isHandle(text); }

// A tag of at most 24 bytes.
bool isGroupKey(std::string_view text) { return isTag(text) && text.size() <= 24; }

// The prefix "mail:t_" followed by 16 to 64 characters, each from a to z or 2 to 7; upper case or
// the digits 0, 1, 8 and 9 fail.
bool isMailThread(std::string_view text) {
    if (text.substr(0, 7) != "mail:t_") {
        return false;
    }
    std::string_view rest = text.substr(7);
    if (rest.size() < 16 || rest.size() > 64) {
        return false;
    }
    for (char c : rest) {
        if (!((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'))) {
            return false;
        }
    }
    return true;
}

bool isRefOrMailThread(std::string_view text) { return isRecordId(text) || isMailThread(text); }

// Rules every type shares. `aliases`, `archived`, `created`, `updated` and the author fields are
// required for all types, and `archived` may be null.
void commonFields(Checker& c, std::string_view type) {
    bool isItem = type == "item";
    c.ref("id", true);
    c.text("type", true);
    c.text("slug", true, 1, 200);
    // An item needs a non-empty title of up to 2000 units; other types may have a null or empty
    // title of up to 300.
    if (isItem) {
        c.text("title", true, 1, 2000);
    } else {
        c.text("title", true, 0, 300, true);
    }
    c.textList("aliases", true);
    c.datetime("archived", true, true);
    c.datetime("created", true);
    c.datetime("updated", true);
    c.text("createdBy", true);
    c.text("updatedBy", true);
    c.isTrue("demo");
    c.refList("ids", false);
    if (type != "settings") {  // the settings' reminders are its reminder preferences
        c.objectList("reminders", false, 0, [](Checker& entry) { entry.text("key", true, 1); });
    }
    c.isTrue("seeded");
}

void taskRules(Checker& task) {
    task.oneOf("status", true, kStatuses);
    task.datetime("done", true, true);
    task.date("day", false);
    task.date("deadline", false);
    task.integer("duration", false, 1);
    task.format("rank", false, &isRank, "must be 1 to 64 letters or digits");
    task.oneOf("repeat", false, {"daily", "weekly", "monthly", "yearly"});
    const json::value* status = task.get("status");
    const json::value* done = task.get("done");
    bool isDone = status && status->is_string() && status->get_string() == "done";
    bool hasDone = done && !done->is_null();
    if (status && status->is_string() && isDone != hasDone) {
        task.fail("status", "status done must match done");
    }
}

// Each sub-object is optional, but once present its own required members apply.
void itemRules(Checker& c) {
    c.nested("task", false, taskRules);
    c.nested("time", false, [](Checker& time) {
        time.datetime("start", true);
        time.datetime("end", true);
        time.boolean("allDay", true);
        time.oneOf("source", true, {"seed", "ical", "google", "vossa"});
        time.datetime("gone", false, true);
    });
    c.nested("body", false, [](Checker& body) {
        body.ref("folder", true);
        body.date("date", false);
    });
    c.nested("links", false, [](Checker& links) {
        links.refList("people", false);
        links.ref("project", false);
        links.ref("place", false);
        links.format("about", false, &isRefOrMailThread, "must be a record id or a mail thread");
        links.integer("aboutAt", false, 0);
    });
}

void folderRules(Checker& c) {
    c.oneOf("tree", true, {"notes", "wiki"});
    // Required but nullable, so a root folder writes parent: null rather than leaving it out.
    c.ref("parent", true, true);
    c.text("dir", true, 1);
    c.boolean("locked", true);
    c.ref("bind", false);
}

// Besides each entry's rules, counts the entries whose pref is true. Two of them give one failure
// on the list key, e.g. "emails: only one entry can be primary". Entries that are not objects are
// left out of the count.
void contactList(Checker& c, std::string_view key) {
    const json::value* value = c.get(key);
    c.objectList(key, false, 20, [](Checker& entry) {
        entry.text("value", true, 1, 500);
        entry.text("label", false, 0, 40);
        entry.isTrue("pref");
    });
    if (value && value->is_array()) {
        int primary = 0;
        for (const auto& entry : value->get_array()) {
            const auto* object = entry.if_object();
            const json::value* pref = object ? member(*object, "pref") : nullptr;
            primary += pref && pref->is_bool() && pref->get_bool();
        }
        if (primary > 1) {
            c.fail(key, "only one entry can be primary");
        }
    }
}

void contactBlock(Checker& c) {
    for (const char* key : {"emails", "phones", "addresses"}) {
        contactList(c, key);
    }
    for (const char* key : {"groups", "groupsOff"}) {
        // The lambda gets only the path and the value, so it captures the checker to reach the
        // failure list.
        c.list(key, false, 0, [&c](const std::string& at, const json::value& value) {
            if (!value.is_string() || !isGroupKey(value.get_string())) {
                c.failures().push_back(at + ": must be a group key");
            }
        });
    }
    c.text("iban", false, 0, 40);
    c.oneOf("source", false, {"manual", "import", "mail"});
    c.text("importId", false);
    c.nested("importFilled", false, [](Checker& filled) {
        filled.text("importId", true);
        filled.textList("fields", true);
    });
}

void personRules(Checker& c) {
    c.ref("folder", true);
    c.format("handle", true, &isHandle, "must be lower-case letters, digits and dashes");
    c.ref("org", false);
    c.text("role", false);
    c.text("language", false);
    c.oneOf("channel", false, {"WhatsApp", "Viber", "Email", "SMS"});
    c.text("country", false);
    c.textList("tags", true);
    c.isTrue("isYou");
    contactBlock(c);
    contactList(c, "urls");
    // Name parts are optional, each up to 200 units.
    for (const char* key : {"firstName", "lastName", "nickname"}) {
        c.text(key, false, 0, 200);
    }
    c.text("pronouns", false, 0, 40);
    c.objectList("otherOrgs", false, 20, [](Checker& entry) {
        entry.ref("org", true);
        entry.text("role", false);
    });
    c.partialDate("birthday");
    c.objectList("dates", false, 20, [](Checker& entry) {
        entry.oneOf("kind", true, {"anniversary", "nameday", "other"});
        entry.text("label", false, 0, 40);
        entry.format("date", true, &isPartialDate, kPartialDateMessage);
    });
    c.objectList("relations", false, 50, [](Checker& entry) {
        entry.ref("to", false);
        entry.text("name", false, 0, 200);
        entry.oneOf("kind", true,
                    {"partner", "parent", "child", "sibling", "relative", "friend", "colleague",
                     "manager", "report", "introducedBy", "introduced", "other"});
        entry.text("label", false, 0, 40);
    });
    c.text("howWeMet", false, 0, 500);
    c.partialDate("metOn");
    c.oneOf("keepInTouch", false, {"2w", "1m", "3m", "6m", "1y"});
    c.date("lastTouch", false);
    c.text("billingAddress", false, 0, 500);
    c.integer("rate", false);
    c.integer("paymentTerms", false, 0, 365);
    c.text("importNote", false, 0, 5000);
}

void orgRules(Checker& c) {
    c.ref("folder", true);
    c.format("handle", true, &isHandle, "must be lower-case letters, digits and dashes");
    c.text("short", false);
    c.oneOf("kind", false, {"Company", "Sole proprietor", "Public body", "Own company"});
    c.text("taxId", false);
    c.text("website", false);
    contactBlock(c);
    c.integer("paymentTerms", false, 0, 365);
    c.text("defaultCategory", false);
    c.ref("related", false);
}

void placeRules(Checker& c) {
    c.ref("folder", true);
    c.format("tag", true, &isTag, "must be lower-case letters, digits and dashes");
    c.oneOf("kind", true, {"Short-term rental", "Long-term rental", "Home", "Other"});
    c.text("address", true);
    // A place's colour comes from the same nine names as a project's.
    c.oneOf("color", true, kColours);
    c.boolean("sharedMeters", true);
    // `units` and `readings` are required lists, though either may be empty.
    c.objectList("units", true, 0, [](Checker& entry) {
        entry.text("unit", true);
        entry.ref("person", true);
    });
    c.objectList("readings", true, 0, [](Checker& entry) {
        entry.text("id", true);
        entry.text("unit", true);
        entry.date("date", true);
        entry.number("liters", true, 0);
    });
    c.boolean("utilitiesToTenant", true);
    c.textList("monthlyBills", true);
    c.nested("touristTax", false, [](Checker& tax) {
        tax.integer("adult", true);
        tax.integer("child", true);
    });
}

void projectRules(Checker& c) {
    c.ref("folder", true);
    c.format("tag", true, &isTag, "must be lower-case letters, digits and dashes");
    c.ref("client", false);
    c.oneOf("status", true, {"Active", "Paused", "Done"});
    c.text("repo", false);
    c.integer("rate", false);
    c.oneOf("color", true, kColours);
}

void todoRules(Checker& c) {
    c.text("text", true, 1, 2000);
    c.datetime("done", true, true);
    c.date("day", false);
    c.format("time", false, &isTimeShape, "must be a time (HH:MM)");
    c.integer("duration", false, 1);
    c.refList("people", false);
    const json::value* reminder = c.get("reminder");
    // reminder is checked only when present. With `at` it must be a date or date and time; without
    // it, `offset` becomes a required whole number. A null reminder still reaches nested and fails
    // as "must be an object".
    if (reminder) {
        c.nested("reminder", false, [](Checker& entry) {
            if (entry.get("at")) {
                entry.datetime("at", true);
            } else {
                entry.integer("offset", true);
            }
        });
    }
    c.ref("context", false);
    c.ref("about", false);
    c.ref("project", false);
    c.format("rank", false, &isRank, "must be 1 to 64 letters or digits");
    if (c.get("status")) {
        c.oneOf("status", false, kStatuses);
        taskRules(c);
    }
}

void eventRules(Checker& c) {
    c.datetime("start", true);
    c.datetime("end", true);
    c.boolean("allDay", true);
    c.text("calendar", true, 1, 200);
    c.refList("attendees", true);
    c.oneOf("source", true, {"seed", "ical", "google", "vossa"});
}

void noteRules(Checker& c) {
    c.ref("folder", true);
    c.date("date", false);
    c.ref("event", false);
}

void topicRules(Checker& c) {
    c.ref("folder", true);
    c.refList("sources", true);
    c.oneOf("maintainedBy", false, {"claude"});
    c.oneOf("kind", false, {"topic", "analysis", "source", "overview", "index", "log"});
    c.textList("tags", false);
}

void proposalRules(Checker& c) {
    c.oneOf("source", true, {"import", "agent"});
    c.text("summary", true);
    // `args` must be present but may be any JSON value.
    c.objectList("ops", true, 0, [](Checker& entry) {
        entry.text("op", true);
        entry.present("args", true);
    });
    c.oneOf("status", true, {"open", "approved", "rejected"});
    c.datetime("decided", false, true);
}

void transcriptRules(Checker& c) {
    c.ref("item", true);
    c.text("engine", true, 0, 80);
    c.text("lang", true, 0, 8);
    c.datetime("createdAt", true);
    // At most 2000 corrections, each with a non-negative index `i`.
    c.objectList("corrections", false, 2000, [](Checker& entry) {
        entry.integer("i", true, 0);
        entry.text("text", true, 0, 500);
        entry.datetime("at", true);
    });
}

void settingsRules(Checker& c) {
    const json::value* reminders = c.get("reminders");
    // Only an object `reminders` is checked here; commonFields leaves out its list rule for
    // settings.
    if (reminders && reminders->is_object()) {
        c.nested("reminders", false, [](Checker& entry) { entry.boolean("lockScreenSafe", false); });
    }
    c.textList("categories", false);
}

}  // namespace

std::optional<std::string> validateRecord(const json::object& record) {
    const json::string* type = stringMember(record, "type");
    if (!type || !recordType(*type)) {
        // A missing or non-text type reads "unknown type undefined"; a type not in the registry
        // reads e.g. "unknown type foo".
        return "unknown type " + (type ? std::string(*type) : std::string("undefined"));
    }
    std::vector<std::string> failures;
    Checker c(record, "", failures);
    commonFields(c, *type);
    // Registered types without an entry here, such as invoice, bill, txn or series, are checked by
    // commonFields alone.
    static const std::vector<std::pair<std::string, void (*)(Checker&)>> rules = {
        {"item", itemRules},         {"folder", folderRules},   {"note", noteRules},
        {"topic", topicRules},       {"person", personRules},   {"org", orgRules},
        {"place", placeRules},       {"project", projectRules}, {"todo", todoRules},
        {"event", eventRules},       {"proposal", proposalRules},
        {"transcript", transcriptRules}, {"settings", settingsRules},
        {"mark", [](Checker& m) { m.text("rowKey", true); }},
    };
    for (const auto& [name, check] : rules) {
        if (name == *type) {
            check(c);
        }
    }
    if (failures.empty()) {
        return std::nullopt;
    }
    std::string joined;
    // Five failures, for example, give only the first three, joined by "; ".
    for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
        joined += (i ? "; " : "") + failures[i];
    }
    return joined;
}

}  // namespace wenlo::store
