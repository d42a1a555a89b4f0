// The live store of a session: open, snapshot, submit, prepare, accept, discard.
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"

namespace wenlo::api {

void registerSessionMethods(MethodTable& table) {
    (void)table;
}

}  // namespace wenlo::api
