// Running one piece of work on a helper thread with a stack of a given size (start-up builds the
// application context this way).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace wenlo::host {

inline constexpr std::size_t kHelperStackSize = 8 * 1024 * 1024;

struct HelperOutcome {
    enum class Status { Finished, NoThread, Failed } status;
    std::string failure; // for Failed: what the work threw
};

// Runs `work` on a new thread with `stack_size` bytes of stack and waits for it.
HelperOutcome run_on_helper_thread(std::size_t stack_size, const std::function<void()>& work);

} // namespace wenlo::host
