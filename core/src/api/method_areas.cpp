// The areas whose methods the entry point offers. To add an area: write
// core/src/api/<area>_methods.cpp with `void register<Area>Methods(MethodTable&)`, which calls
// `table.add(name, "{argument summary}", handler)` once per method, then add one line to the
// declarations and one to `registerAll` below.
#include "api/method_table.hpp"

namespace wenlo::api {

void registerStoreMethods(MethodTable& table);
void registerSessionMethods(MethodTable& table);
void registerTextMethods(MethodTable& table);
void registerJournalMethods(MethodTable& table);
void registerNotesMethods(MethodTable& table);
void registerTodoMethods(MethodTable& table);
void registerReminderMethods(MethodTable& table);
void registerSearchMethods(MethodTable& table);
void registerNoteMethods(MethodTable& table);
void registerNotebookMethods(MethodTable& table);

namespace {

void registerAll(MethodTable& table) {
    registerStoreMethods(table);
    registerSessionMethods(table);
    registerTextMethods(table);
    registerJournalMethods(table);
    registerNotesMethods(table);
    registerTodoMethods(table);
    registerReminderMethods(table);
    registerSearchMethods(table);
    registerNoteMethods(table);
    registerNotebookMethods(table);
}

}  // namespace

const MethodTable& methodTable() {
    static const MethodTable table = [] {
        MethodTable built;
        registerAll(built);
        return built;
    }();
    return table;
}

}  // namespace wenlo::api
