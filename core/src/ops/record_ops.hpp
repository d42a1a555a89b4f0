#pragma once

#include "store/json.hpp"
#include "store/store_state.hpp"

namespace wenlo::ops {

// {invoices, stays, todos, bills, projects, people: ids; notes: count; total}.
boost::json::object impactOf(const store::StoreState& state, const std::string& id);

}  // namespace wenlo::ops
