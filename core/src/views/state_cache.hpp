#pragma once
// Values derived from one store state, made on first use and kept while that state is the one
// asked about. Views of the same state share them; a new state makes them again, or, with a
// ChangeCache, from the value of the state asked about before and what differs between the two.

#include "store/shared_map.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// Like StateCache, but a new state's value is made from the last one: `derive(last, changed,
// state)` gets the ids of the records and bodies that differ between the last state and this one
// (sorted, each once) and answers the new value, or nullopt to have `build(state)` make it from
// every record. Past `kMaxChanged` changed ids the value is built anew without asking.
template <class Value> class ChangeCache {
public:
    static constexpr std::size_t kMaxChanged = 2000;

    template <class Build, class Derive>
    const Value& get(const store::StatePtr& state, Build&& build, Derive&& derive) {
        return *share(state, build, derive);
    }

    // The same value, shared: it stays alive, and stands for this one value, while it is held.
    template <class Build, class Derive>
    std::shared_ptr<const Value> share(const store::StatePtr& state, Build&& build,
                                       Derive&& derive) {
        std::lock_guard lock(mutex_);
        if (value_ && state_.lock() == state) {
            return value_;
        }
        std::optional<Value> derived;
        if (value_) {
            std::vector<std::string> changed;
            auto note = [&](const std::string& id) { changed.push_back(id); };
            state->recs.forEachChange(recs_, note);
            state->bodies.forEachChange(bodies_, note);
            if (changed.size() <= kMaxChanged) {
                std::sort(changed.begin(), changed.end());
                changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
                derived = derive(*value_, changed, *state);
            }
        }
        value_ = std::make_shared<const Value>(derived ? std::move(*derived) : build(*state));
        state_ = state;
        recs_ = state->recs;
        bodies_ = state->bodies;
        return value_;
    }

private:
    std::mutex mutex_;
    std::weak_ptr<const store::StoreState> state_;
    store::SharedMap<store::RecordPtr> recs_;
    store::SharedMap<store::BodyPtr> bodies_;
    std::shared_ptr<const Value> value_;
};

} // namespace wenlo::views
