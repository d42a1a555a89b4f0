#pragma once
// What the lookup tables and the link index read from each record: its normalised page title and
// aliases, and the keys its reference text mentions. Kept per record and made again only when the
// record or its body changed, so that a new store state after one edit rescans one text, not all.

#include "store/store_state.hpp"

#include <memory>
#include <string>
#include <vector>

namespace wenlo::views {

struct RecordTexts {
    std::string title;                   // normalised page title (pages only)
    std::vector<std::string> aliases;    // normalised aliases (pages only)
    std::vector<std::string> references; // keys mentioned by the reference text, sorted, once each
};

std::shared_ptr<const RecordTexts> recordTexts(const store::StoreState& state,
                                               const store::RecordPtr& record);

} // namespace wenlo::views
