// Item operations: the building blocks of todos, events and notes.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Facet names in the order createItem copies them; isFacet checks names against this list.
const char* const kFacets[] = {"task", "time", "body", "links", "reminders"};

bool isFacet(std::string_view name) {
    for (const char* facet : kFacets) {
        if (name == facet) {
            return true;
        }
    }
    return false;
}

// The first message refuses edits to an outside event's title or added time; the second refuses
// deleting the event or removing its time.
const char* kReadOnlyEvent = "Events are read-only. Edit them in Google Calendar.";
const char* kOutsideEvent = "Events from Google Calendar are changed there.";

// The emptiness test runs on the collapsed text, so text the collapse reduces to nothing is
// refused just like a missing title.
std::string itemTitle(const json::object& args) {
    std::string title = store::collapseSpace(textArg(args, "title").value_or(""));
    if (title.empty()) {
        throw OpError("invalid", "Name can't be empty", "title");
    }
    return title;
}

// Toast shared by deleteItem and by removeFacet when it deletes the whole item.
Extras deletedToast(const std::string& title) {
    return Extras{engine::Toast{"Deleted " + title, true, std::nullopt}, std::nullopt, {}};
}

std::optional<Extras> createItem(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    std::string prefix = id.substr(0, id.find(':'));
    bool goodPrefix = prefix == "item" || prefix == "todo" || prefix == "event" || prefix == "note";
    if (!goodPrefix || !store::isRecordId(id)) {
        throw OpError("invalid", "Bad id", "id");
    }
    std::string title = itemTitle(args);
    json::object record{{"id", id}, {"type", "item"}, {"title", title}};
    // Only the five known facet names are read from facets, in kFacets order; other keys and null
    // values are ignored.
    if (const auto* facets = store::objectMember(args, "facets")) {
        for (const char* facet : kFacets) {
            const json::value* value = store::member(*facets, facet);
            if (!value || value->is_null()) {
                continue;
            }
            if (std::string_view(facet) == "links") {
                if (!value->is_object()) {
                    throw OpError("invalid", "links must be an object", "links");
                }
                // Links go through the shared link rules starting from no links. When they reduce
                // to nothing, the record gets no links key.
                if (auto links = applyLinks(context, {}, value->get_object())) {
                    record["links"] = std::move(*links);
                }
            } else {
                record[facet] = *value;
            }
        }
    }
    // An item with a body gets a slug unique among items, built from the title; any other item
    // uses the tail of its id as its slug.
    bool withBody = record.contains("body");
    std::string slug = withBody ? store::uniqueSlug(context.state(), "item", store::slugify(title))
                                : store::idTail(id);
    record["slug"] = slug;
    context.create(std::move(record));
    if (withBody) {
        // The body text comes from the body argument, not from the body facet value. Without that
        // argument, the note starts with the title as a heading.
        context.setBody(id, textArg(args, "body").value_or("# " + title + "\n\n"));
    }
    context.log("created", id, "Created " + title);
    return Extras{engine::Toast{"Created " + title, true, std::nullopt}, std::nullopt, {}};
}

std::optional<Extras> renameItem(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr item = mustItem(context, id);
    // Outside events are refused before the title is even read.
    if (store::isOutsideEvent(*item)) {
        throw OpError("forbidden", kReadOnlyEvent, "title");
    }
    std::string title = itemTitle(args);
    std::string old(item->text("title"));
    // The collapsed new title is compared with the stored one; an unchanged title ends here with
    // no patch and no log entry.
    if (title == old) {
        return std::nullopt;
    }
    context.patch(id, json::object{{"title", title}});
    context.log("renamed", id, "Renamed " + old + " to " + title);
    return std::nullopt;
}

// Takes the id directly; the registered item.delete wrapper reads it from the arguments.
std::optional<Extras> deleteItem(Context& context, const std::string& id) {
    RecordPtr item = mustItem(context, id);
    if (store::isOutsideEvent(*item)) {
        throw OpError("forbidden", kOutsideEvent);
    }
    std::string title(item->text("title"));
    context.remove(id);
    context.log("deleted", id, "Deleted " + title);
    return deletedToast(title);
}

// Checks run in order: known facet name, time on an outside event, facet already present, then a
// non-null value. Only after all of these is the item patched.
std::optional<Extras> addFacet(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr item = mustItem(context, id);
    std::string facet = requireText(args, "facet");
    if (!isFacet(facet)) {
        throw OpError("invalid", facet + " is not a facet", "facet");
    }
    if (facet == "time" && store::isOutsideEvent(*item)) {
        throw OpError("forbidden", kReadOnlyEvent);
    }
    if (store::hasFacet(*item, facet)) {
        throw OpError("invalid", "It already has a " + facet, "facet");
    }
    // A missing value becomes null and is refused below.
    json::value value = store::member(args, "value") ? args.at("value") : json::value(nullptr);
    if (facet == "links") {
        // A links value that isn't an object is treated as empty, so it ends as null and is
        // refused with Give the links a value.
        auto links = applyLinks(context, {}, value.is_object() ? value.get_object() : json::object{});
        value = links ? json::value(std::move(*links)) : json::value(nullptr);
    }
    if (value.is_null()) {
        throw OpError("invalid", "Give the " + facet + " a value", "value");
    }
    context.patch(id, json::object{{facet, value}});
    // Body text is only written when the item has none yet, taken from the body argument or else
    // empty.
    if (facet == "body" && !context.body(id)) {
        context.setBody(id, textArg(args, "body").value_or(""));
    }
    std::string what = facet == "body" ? "a note" : facet == "task" ? "to Todos" : facet;
    context.log("edited", id, "Added " + what);
    return std::nullopt;
}

// Removes one facet, or deletes the whole item when none of body, task, time and reminders would
// remain.
std::optional<Extras> removeFacet(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr item = mustItem(context, id);
    std::string facet = requireText(args, "facet");
    // A facet the item doesn't have, including a name that isn't a facet at all, is a silent
    // no-op.
    if (!store::hasFacet(*item, facet)) {
        return std::nullopt;
    }
    if (facet == "time" && store::isOutsideEvent(*item)) {
        throw OpError("forbidden", kOutsideEvent);
    }
    // links is not in this list, so links alone never keep an item. For example, removing task
    // from an item with only task and links deletes it.
    bool keepsSomething = false;
    for (const char* other : {"body", "task", "time", "reminders"}) {
        keepsSomething |= other != facet && store::hasFacet(*item, other);
    }
    if (!keepsSomething) {
        std::string title(item->text("title"));
        context.remove(id);
        context.log("deleted", id, "Deleted " + title);
        return deletedToast(title);
    }
    // The note title is read before the patch, while the item still has its body.
    std::string what = facet == "body" ? "the note " + store::noteTitle(*item) : facet;
    context.patch(id, {}, {facet});
    if (facet == "body") {
        context.setBody(id, std::nullopt);
    }
    context.log("edited", id, "Removed " + what);
    return std::nullopt;
}

// Every item op is defined as offline with the web and cli roles; only the name, label, argument
// text and exec vary.
engine::OpDef itemOp(std::string name, std::string label, std::string arguments,
                     engine::OpExec exec) {
    return engine::defineOp(std::move(name), std::move(label), "offline", {"web", "cli"},
                            std::move(arguments), std::move(exec));
}

}  // namespace

void registerItemOps(engine::Registry& registry) {
    auto create = itemOp("item.create", "Create", "{id, title, facets?, body?}", createItem);
    // Only item.create lists id under ids.
    create.ids = {"id"};
    registry.registerOp(std::move(create));
    registry.registerOp(itemOp("item.rename", "Rename", "{id, title}", renameItem));
    registry.registerOp(itemOp("item.delete", "Delete", "{id}",
                               [](Context& context, const json::object& args) {
                                   return deleteItem(context, requireText(args, "id"));
                               }));
    registry.registerOp(itemOp("item.addFacet", "Add", "{id, facet, value, body?}", addFacet));
    registry.registerOp(itemOp("item.removeFacet", "Remove", "{id, facet}", removeFacet));
}

}  // namespace wenlo::ops
