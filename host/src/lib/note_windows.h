// The note-window counter and limit. Safe to use from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "lib/config.h"

namespace wenlo::host {

class NoteWindows {
public:
    // Claims a place among the (at most eight) note windows, counting windows being created as
    // open, so that calls arriving together cannot exceed the limit. False when all are taken.
    bool try_claim() {
        std::lock_guard lock(mutex_);
        if (open_ >= kMaxNoteWindows) {
            return false;
        }
        ++open_;
        return true;
    }
    // Gives a place back: the window closed, or its creation failed.
    void release() {
        std::lock_guard lock(mutex_);
        if (open_ > 0) {
            --open_;
        }
    }
    int open() const {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // The next window number: one atomic fetch-and-add; numbers are never reused.
    std::uint64_t next_number() { return counter_.fetch_add(1, std::memory_order_relaxed); }

private:
    mutable std::mutex mutex_;
    int open_ = 0;
    std::atomic<std::uint64_t> counter_{0};
};

} // namespace wenlo::host
