#pragma once
// A scan of a list for the candidates that hold some terms, remembering what it found: when the
// next scan's terms only grew (each earlier term lies within one of the new terms, as when a
// search box gets one more character), it looks only at the candidates that held the earlier
// terms and at the part of the list not scanned yet. "Holds" must mean "each term is found in the
// candidate's texts", which a candidate that misses a term cannot meet for a longer one.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wenlo::views {

class NarrowingScan {
public:
    // Visits in list order each position below `size` whose candidate holds `terms`
    // (`holds(position)`), until `take(position)` answers false. The list is `list`'s (a store
    // state); `also` is anything else holding depends on, kept alive while it is remembered.
    template <class Holds, class Take>
    void scan(const std::shared_ptr<const void>& list, const std::shared_ptr<const void>& also,
              const std::vector<std::string>& terms, std::size_t size, Holds&& holds, Take&& take) {
        std::lock_guard lock(mutex_);
        bool narrowed = list_.lock() == list && also_ == also && grewFrom(terms_, terms);
        std::vector<std::size_t> candidates;
        std::size_t scanned = narrowed ? std::min(scanned_, size) : 0;
        bool stopped = false;
        if (narrowed) {
            for (std::size_t position : candidates_) {
                if (stopped) {
                    candidates.push_back(position); // not looked at: may still hold the terms
                } else if (holds(position)) {
                    candidates.push_back(position);
                    stopped = !take(position);
                }
            }
        }
        while (!stopped && scanned < size) {
            std::size_t position = scanned++;
            if (holds(position)) {
                candidates.push_back(position);
                stopped = !take(position);
            }
        }
        list_ = list;
        also_ = also;
        terms_ = terms;
        candidates_ = std::move(candidates);
        scanned_ = scanned;
    }

private:
    // Whether every earlier term lies within one of the new terms.
    static bool grewFrom(const std::vector<std::string>& earlier,
                         const std::vector<std::string>& terms) {
        return std::all_of(earlier.begin(), earlier.end(), [&](const std::string& old) {
            return std::any_of(terms.begin(), terms.end(), [&](const std::string& term) {
                return term.find(old) != std::string::npos;
            });
        });
    }

    std::mutex mutex_;
    std::weak_ptr<const void> list_;
    std::shared_ptr<const void> also_;
    std::vector<std::string> terms_;
    std::vector<std::size_t> candidates_; // every position below scanned_ that may hold terms_
    std::size_t scanned_ = 0;
};

} // namespace wenlo::views
