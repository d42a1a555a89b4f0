#pragma once

#include "store/json.hpp"
#include "store/store_state.hpp"

namespace wenlo::ops {

// {invoices, stays, todos, bills, projects, people: ids; notes: count; total}.
boost::json::object impactOf(const store::StoreState& state, const std::string& id);

// "Linked to 2 invoices (A, B), 1 todo and 3 people." or empty when nothing links here.
std::string impactSentence(const store::StoreState& state, const boost::json::object& impact);

}  // namespace wenlo::ops
