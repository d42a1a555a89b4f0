#pragma once
// A broken promise found while fuzzing: stop at once so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

namespace wenlo::fuzz {

inline void check(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

} // namespace wenlo::fuzz
