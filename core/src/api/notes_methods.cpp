// The notes tree's and pages' queries, read against the session's live store.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "api/session.hpp"
#include "engine/op_error.hpp"
#include "views/folders.hpp"
#include "views/pages.hpp"

namespace wenlo::api {
namespace {

using boost::json::value;

// True only when the argument is present and is the boolean true. The string "true" or the number
// 1 reads as false, so "archived" defaults to off.
bool flagArg(const Args& args, std::string_view name) {
    const auto* flag = args.if_contains(name);
    return flag && flag->is_bool() && flag->get_bool();
}

// Accepts a list of strings, or a single string that is wrapped into a one-item list. Any item
// that is not a string, including a lone non-string value, throws the ids error.
std::vector<std::string> idsArg(const Args& args) {
    const value& list = valueArg(args, "ids");
    std::vector<std::string> ids;
    for (const auto& entry : list.is_array() ? list.get_array() : boost::json::array{list}) {
        if (!entry.is_string()) {
            throw engine::invalid("ids must be a list of ids", "ids");
        }
        ids.emplace_back(entry.get_string());
    }
    return ids;
}

}  // namespace

// Each method forwards its arguments to a views function over the session's current state and
// wraps the result in a JSON value. pages.deletePlan is given the state pointer itself; the others
// get a reference to the state.
void registerNotesMethods(MethodTable& table) {
    table.add("folders.list", "{tree} -> [{id, title, parent, depth, path, locked, role?, bind?, count, route}]",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::folderList(*session.state(), textArg(args, "tree")));
              });
    table.add("folders.children", "{id, archived?} -> {folder, entries}",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::folderChildren(*session.state(), textArg(args, "id"),
                                                     flagArg(args, "archived")));
              });
    table.add("folders.moveTargets", "{ids} -> {heading, tree?, current?: {id, title, path, depth}, targets}",
              [](Session& session, const Args& args) -> Answer {
                  // "ids" may be one id or a list of ids, as idsArg allows.
                  return value(views::moveTargets(*session.state(), idsArg(args)));
              });
    table.add("folders.deletePlan", "{id} -> {refusal} or {sentence, confirm}",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::folderDeletePlan(*session.state(), textArg(args, "id")));
              });
    table.add("pages.deletePlan", "{id} -> {refusal} or {confirm}",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::pageDeletePlan(session.state(), textArg(args, "id")));
              });
    table.add("pages.actions", "{id} -> [{id, label, kbd?, disabled?, danger?}]",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::pageActions(*session.state(), textArg(args, "id")));
              });
    table.add("pages.view", "{id} -> {title, typeLabel, folder, folderPath, lock?, archived, updated, route}",
              [](Session& session, const Args& args) -> Answer {
                  return value(views::pageView(*session.state(), textArg(args, "id")));
              });
}

}  // namespace wenlo::api
