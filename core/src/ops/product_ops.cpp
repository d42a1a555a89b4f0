// Product entries: a note item with its structured details.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/details.hpp"
#include "store/names.hpp"
#include "store/store_state.hpp"
#include "text/utf8.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

// Collapses whitespace in the title argument and measures the result with text::utf16Length, so
// the 1 to 200 bound is in that unit. A missing or all-blank title collapses to length zero and
// fails the same way as an overlong one.
std::string entryTitle(const json::object& args) {
    std::string title = store::collapseSpace(textArg(args, "title").value_or(""));
    std::size_t length = text::utf16Length(title);
    if (length < 1 || length > 200) {
        throw OpError("invalid", "Add a title of up to 200 characters", "title");
    }
    return title;
}

// Accepts the id only when the record exists and carries a "body" object. A missing record and a
// record without a body both raise the same not-found error.
RecordPtr mustEntry(const Context& context, const std::string& id) {
    RecordPtr record = context.get(id);
    if (!record || !record->object("body")) {
        throw OpError("not-found", "Record not found");
    }
    return record;
}

// Every argument is checked before anything is written: details, then body text (at most 400,000
// UTF-16 units), folder, title and id. The folder defaults to "folder:notes-inbox" and must be a
// folder record whose tree is "notes". The entry is then created through item.create, its text is
// stored with setBody, and the details go through product.record.details with a null base as the
// expected current details. The extras come from item.create.
std::optional<Extras> createEntry(Context& context, const json::object& args) {
    const json::value* details = store::member(args, "details");
    // The validated result is discarded here. The call only makes bad details throw before any
    // write, and setDetails validates them again.
    store::validateDetails(details ? *details : json::value(nullptr), context.env().productKind);
    const json::value* body = store::member(args, "body");
    if (!body || !body->is_string() || text::utf16Length(body->get_string()) > 400000) {
        throw OpError("invalid", "Text must be at most 400,000 characters", "body");
    }
    std::string folderId = textArg(args, "folder").value_or("folder:notes-inbox");
    RecordPtr folder = context.get(folderId);
    if (!folder || folder->type() != "folder" || folder->text("tree") != "notes") {
        throw OpError("invalid", "Choose a valid folder", "folder");
    }
    std::string title = entryTitle(args);
    std::string id = requireText(args, "id");
    auto created = context.runOp(
        "item.create", json::object{{"id", id},
                                    {"title", title},
                                    {"body", body->get_string()},
                                    {"facets", json::object{{"body", json::object{{"folder", folderId}}}}}});
    context.setBody(id, std::string(body->get_string()));
    context.runOp("product.record.details",
                  json::object{{"id", id}, {"base", nullptr}, {"details", *details}});
    return created;
}

// The stored details text must equal "base" first, so a draft made from an older version fails
// with a conflict. The validated details are serialized into one text property under
// kDetailsPropertyId, and the property list is rebuilt in order. The first property with that id
// is replaced in place, later ones with the same id are dropped, and all others are kept. For
// example, [A, D, B, D] becomes [A, D', B]. With no D present, the new property is appended.
std::optional<Extras> setDetails(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr entry = mustEntry(context, id);
    std::optional<std::string> base = textArg(args, "base");
    if (store::detailsText(*entry) != base) {
        throw OpError("conflict", "These details changed in another window. Your draft is still here.");
    }
    const json::value* details = store::member(args, "details");
    json::object valid =
        store::validateDetails(details ? *details : json::value(nullptr), context.env().productKind);
    json::object property{{"id", store::kDetailsPropertyId},
                          {"name", "Record details"},
                          {"type", "text"},
                          {"value", json::serialize(valid)}};
    // A copy, since the record is read-only. The whole body object is written back by the patch
    // below.
    json::object body = *entry->object("body");
    json::array properties;
    bool replaced = false;
    if (const auto* current = store::arrayMember(body, "properties")) {
        for (const auto& existing : *current) {
            const auto* object = existing.if_object();
            const auto* existingId = object ? store::stringMember(*object, "id") : nullptr;
            if (existingId && *existingId == store::kDetailsPropertyId) {
                if (!replaced) {
                    properties.emplace_back(property);
                    replaced = true;
                }
            } else {
                properties.push_back(existing);
            }
        }
    }
    if (!replaced) {
        properties.emplace_back(std::move(property));
    }
    body["properties"] = std::move(properties);
    context.patch(id, json::object{{"body", std::move(body)}});
    context.log("updated", id, "Updated record details");
    return std::nullopt;
}

// The stored note title must match "base", where a missing base counts as empty. Only then is the
// title checked by entryTitle and handed to item.rename, whose extras are returned.
std::optional<Extras> setTitle(Context& context, const json::object& args) {
    std::string id = requireText(args, "id");
    RecordPtr entry = mustEntry(context, id);
    if (store::noteTitle(*entry) != textArg(args, "base").value_or("")) {
        throw OpError("conflict", "This title changed in another window. Your draft is still here.");
    }
    std::string title = entryTitle(args);
    return context.runOp("item.rename", json::object{{"id", id}, {"title", title}});
}

engine::OpDef productOp(std::string name, std::string label, std::string arguments,
                        engine::OpExec exec) {
    // Every product operation is offline and open to the web role only.
    return engine::defineOp(std::move(name), std::move(label), "offline", {"web"},
                            std::move(arguments), std::move(exec));
}

}  // namespace

void registerProductOps(engine::Registry& registry) {
    registry.registerOp(productOp("product.record.create", "Create record",
                                  "{id, title, body, details, folder?}", createEntry));
    registry.registerOp(productOp("product.record.details", "Update details",
                                  "{id, base, details}", setDetails));
    registry.registerOp(productOp("product.record.title", "Rename record", "{id, base, title}",
                                  setTitle));
}

}  // namespace wenlo::ops
