// A page's text, and archiving and restoring pages.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/store_state.hpp"
#include "text/utf8.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Extras;
using engine::OpError;
using store::RecordPtr;

namespace {

std::string pageTitle(const store::Record& page) {
    return page.type() == "item" ? store::noteTitle(page) : store::displayTitleOf(page);
}

RecordPtr mustPage(const Context& context, const std::string& id, const char* message) {
    RecordPtr record = context.must(id);
    if (!store::isPage(*record)) {
        throw OpError("invalid", message);
    }
    return record;
}

// A string body is stored as is. Any other non-null JSON is stored as its serialized text, and a
// missing or null body becomes "".
std::optional<Extras> setBody(Context& context, const json::object& args) {
    // The `base` of an edit is checked by the submission, before the operation runs.
    RecordPtr page = mustPage(context, requireText(args, "id"), "Only pages have a body");
    const json::value* body = store::member(args, "body");
    std::string text = body && body->is_string()  ? std::string(body->get_string())
                       : body && !body->is_null() ? store::toJson(*body)
                                                  : std::string();
    // The limit counts UTF-16 code units, not bytes: 1048576 units.
    if (text::utf16Length(text) > 1048576) {
        throw OpError("invalid", "A page is limited to 1 MB", "body");
    }
    // Unchanged text is a no-op with no patch and no log entry.
    if (context.body(page->id()) == text) {
        return std::nullopt;
    }
    context.setBody(page->id(), text);
    std::vector<std::string> remove;
    // Edits by the agent/wiki actor also remove the "seeded" field. For other actors the patch
    // carries no fields and no removals.
    if (context.call().actor.who == "agent/wiki") {
        remove.push_back("seeded");
    }
    context.patch(page->id(), json::object{}, remove);
    context.log("edited", page->id(), "Edited " + pageTitle(*page));
    return std::nullopt;
}

Extras toast(const std::string& text) {
    return Extras{engine::Toast{text, true, std::nullopt}, std::nullopt, {}};
}

// Any page can be archived except a record flagged isYou. A page that is already archived (any
// non-null value) is left alone without a log.
std::optional<Extras> archivePage(Context& context, const json::object& args) {
    RecordPtr page = mustPage(context, requireText(args, "id"), "Only pages can be archived");
    const json::value* isYou = page->get("isYou");
    if (isYou && isYou->is_bool() && isYou->get_bool()) {
        throw OpError("forbidden", "This is you. It can't be archived.");
    }
    const json::value* archived = page->get("archived");
    if (archived && !archived->is_null()) {
        return std::nullopt;
    }
    std::string title = pageTitle(*page);
    // The archived field holds the time of archiving, taken from context.now().
    context.patch(page->id(), json::object{{"archived", context.now()}});
    context.log("archived", page->id(), "Archived " + title);
    return toast("Archived " + title);
}

std::optional<Extras> restorePage(Context& context, const json::object& args) {
    // Unlike archiving, this does not check that the record is a page. Any record with a non-null
    // archived value is restored.
    RecordPtr page = context.must(requireText(args, "id"));
    const json::value* archived = page->get("archived");
    if (!archived || archived->is_null()) {
        return std::nullopt;
    }
    std::string title = pageTitle(*page);
    context.patch(page->id(), json::object{{"archived", nullptr}});
    context.log("restored", page->id(), "Restored " + title);
    return toast("Restored " + title);
}

} // namespace

void registerPageTextOps(engine::Registry& registry) {
    registry.registerOp(engine::defineOp("body.set", "Edit", "offline",
                                         {"web", "cli", "agent-intake", "wiki-intake"},
                                         "{id, body, base?}", setBody));
    registry.registerOp(engine::defineOp("page.archive", "Archive", "offline", {"web", "cli"},
                                         "{id}", archivePage));
    registry.registerOp(engine::defineOp("page.restore", "Restore", "offline", {"web", "cli"},
                                         "{id}", restorePage));
}

} // namespace wenlo::ops
