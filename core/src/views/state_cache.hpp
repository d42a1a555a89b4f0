#pragma once
// A value derived from one store state, made on first use and kept while that state is the one
// asked about. Views of the same state share it; a new state makes it again.

#include "store/store_state.hpp"

#include <memory>
#include <mutex>

namespace wenlo::views {

template <class Value> class StateCache {
public:
    template <class Build> const Value& get(const store::StatePtr& state, Build&& build) {
        std::lock_guard lock(mutex_);
        if (!value_ || state_.lock() != state) {
            value_ = std::make_shared<const Value>(build(*state));
            state_ = state;
        }
        return *value_;
    }

private:
    std::mutex mutex_;
    std::weak_ptr<const store::StoreState> state_;
    std::shared_ptr<const Value> value_;
};

} // namespace wenlo::views
