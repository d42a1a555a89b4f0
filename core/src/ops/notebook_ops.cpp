// The notebook operations' part in the engine: the asset operations check and touch their note;
// the notebook itself changes when the call is committed.
#include "engine/registry.hpp"
#include "ops/op_helpers.hpp"
#include "store/store_state.hpp"

namespace wenlo::ops {

using engine::Context;
using engine::Extras;

namespace {

// Checks that id names a page, then patches it with no fields and logs the update. A missing id is
// read as empty text before the lookup.
std::optional<Extras> touchNote(Context& context, const json::object& args) {
    std::string id = textArg(args, "id").value_or("");
    store::RecordPtr note = context.get(id);
    if (!note || !store::isPage(*note)) {
        throw engine::invalid("Note not found");
    }
    context.patch(id, {});
    context.log("updated", id, "Updated attachments");
    return std::nullopt;
}

// Every notebook op is labelled Update notebook, can't be undone and is limited to the web role.
// touches selects touchNote as exec; otherwise the exec does nothing and returns no extras.
engine::OpDef notebookOp(std::string name, std::string arguments, bool touches) {
    engine::OpDef def;
    def.name = std::move(name);
    def.label = "Update notebook";
    def.undoable = false;
    def.roles = {"web"};
    def.arguments = std::move(arguments);
    if (touches) {
        def.exec = touchNote;
    } else {
        def.exec = [](Context&, const json::object&) -> std::optional<Extras> {
            return std::nullopt;
        };
    }
    return def;
}

}  // namespace

void registerNotebookOps(engine::Registry& registry) {
    // Only the two asset ops touch a note; the template, view and bookmark ops register with the
    // no-op exec.
    registry.registerOp(notebookOp("kelda.asset.put", "{id, asset}", true));
    registry.registerOp(notebookOp("kelda.asset.remove", "{id, assetId}", true));
    registry.registerOp(notebookOp("kelda.template.put", "{template}", false));
    registry.registerOp(notebookOp("kelda.template.remove", "{id}", false));
    registry.registerOp(notebookOp("kelda.view.put", "{view}", false));
    registry.registerOp(notebookOp("kelda.view.remove", "{id}", false));
    registry.registerOp(
        notebookOp("kelda.bookmark.change",
                   "{op: put {bookmark} | remove {id} | move {id, parent, before?}}", false));
    registry.registerOp(
        notebookOp("kelda.bookmark.batch", "{ids, action: remove|move, parent}", false));
}

}  // namespace wenlo::ops
