/*
 * Indexes each maximal run of backticks by its exact length in one pass, so closingRun needs only
 * a binary search in that length's list.
 */
#include "text/backtick_runs.hpp"

#include <algorithm>

namespace wenlo::text {

std::size_t runLength(std::string_view text, std::size_t pos, char mark) {
    std::size_t end = pos;
    while (end < text.size() && text[end] == mark) {
        ++end;
    }
    return end - pos;
}

BacktickRuns::BacktickRuns(std::string_view text) {
    for (std::size_t pos = text.find('`'); pos != std::string_view::npos;) {
        const std::size_t length = runLength(text, pos);
        // The scan moves forward, so each list is sorted ascending, which lower_bound needs.
        // Example: "a``b`" stores length 2 at 1 and length 1 at 4.
        startsByLength_[length].push_back(pos);
        pos = text.find('`', pos + length);
    }
}

std::optional<std::size_t> BacktickRuns::closingRun(std::size_t from, std::size_t length) const {
    const auto runs = startsByLength_.find(length);
    if (runs == startsByLength_.end()) {
        return std::nullopt;
    }
    const auto found = std::lower_bound(runs->second.begin(), runs->second.end(), from);
    if (found == runs->second.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace wenlo::text
