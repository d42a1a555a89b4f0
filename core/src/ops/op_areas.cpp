// The operations of every area. To add an area: write core/src/ops/<area>_ops.cpp with
// `void register<Area>Ops(engine::Registry&)`, which calls `registry.registerOp({...})` once per
// operation, then add one declaration and one line in `registerAllOps` below.
#include "engine/registry.hpp"

namespace wenlo::ops {

void registerItemOps(engine::Registry& registry);
void registerProductOps(engine::Registry& registry);
void registerRecordOps(engine::Registry& registry);
void registerPeopleOps(engine::Registry& registry);
void registerUndoOps(engine::Registry& registry);
void registerBulkOps(engine::Registry& registry);
void registerNotebookOps(engine::Registry& registry);
void registerPageTextOps(engine::Registry& registry);
void registerFolderOps(engine::Registry& registry);
void registerPageOps(engine::Registry& registry);
void registerPageFieldOps(engine::Registry& registry);
void registerTodoOps(engine::Registry& registry);
void registerReminderOps(engine::Registry& registry);

}  // namespace wenlo::ops

namespace wenlo::engine {

void registerAllOps(Registry& registry) {
    ops::registerItemOps(registry);
    ops::registerProductOps(registry);
    ops::registerRecordOps(registry);
    ops::registerPeopleOps(registry);
    ops::registerUndoOps(registry);
    ops::registerBulkOps(registry);
    ops::registerNotebookOps(registry);
    ops::registerPageTextOps(registry);
    ops::registerFolderOps(registry);
    ops::registerPageOps(registry);
    ops::registerPageFieldOps(registry);
    ops::registerTodoOps(registry);
    ops::registerReminderOps(registry);
}

}  // namespace wenlo::engine
