#pragma once
// The record that an object route names: `#/projects/<slug>`, `#/places/<slug>`,
// `#/people/<slug>`, `#/invoices/<year>/<number>` and `#/invoices/draft/<id>`.

#include "store/store_state.hpp"

#include <map>
#include <string>

namespace wenlo::views {

// `base` is the route's first segment, `params` its object parameters (`slug`; `draft`; or
// `year` and `no`). Nothing when the route names no record of the store.
store::RecordPtr objectRecord(const store::StoreState& state, const std::string& base,
                              const std::map<std::string, std::string>& params);

} // namespace wenlo::views
