#pragma once
// The journal's two downloads: readable text and CSV, of a list of entries.

#include "store/store_state.hpp"

#include <string>
#include <vector>

namespace wenlo::views {

// At most this many entries go into one readable text export.
inline constexpr std::size_t kReadableExportLimit = 1000;

// The readable text of the entries with these ids, in the given order; `invalid` above the limit.
std::string readableExport(const store::StoreState& state, const std::vector<std::string>& ids);
// The CSV text of the entries with these ids, in the given order.
std::string csvExport(const store::StoreState& state, const std::vector<std::string>& ids);

} // namespace wenlo::views
