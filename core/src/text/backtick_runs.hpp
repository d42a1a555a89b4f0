#pragma once
// The runs of backticks in a text, to find where a code span closes without searching again
// for every opening run.

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace wenlo::text {

class BacktickRuns {
public:
    explicit BacktickRuns(std::string_view text);
    // The start of the first run of exactly `length` backticks starting at or after `from`.
    std::optional<std::size_t> closingRun(std::size_t from, std::size_t length) const;

private:
    std::map<std::size_t, std::vector<std::size_t>> startsByLength_;
};

// The number of backticks (or other `mark`s) starting at `pos`.
std::size_t runLength(std::string_view text, std::size_t pos, char mark = '`');

} // namespace wenlo::text
