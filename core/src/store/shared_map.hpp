#pragma once
// A map from text keys that new versions share with old ones: the entries live in 256 buckets
// held by shared pointers, and a change copies only the bucket it touches. States of the store
// are made from it, so a commit copies a few hundred entries, not twenty thousand.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace wenlo::store {

template <class Value> class SharedMap {
public:
    SharedMap() {
        for (auto& bucket : buckets_) {
            bucket = emptyBucket();
        }
    }

    const Value* find(const std::string& key) const {
        const Bucket& bucket = *buckets_[indexOf(key)];
        auto found = bucket.find(key);
        return found == bucket.end() ? nullptr : &found->second;
    }

    bool contains(const std::string& key) const { return find(key) != nullptr; }

    void set(const std::string& key, Value value) {
        size_ += writable(indexOf(key)).insert_or_assign(key, std::move(value)).second ? 1 : 0;
    }

    void erase(const std::string& key) {
        std::size_t index = indexOf(key);
        if (buckets_[index]->find(key) == buckets_[index]->end()) {
            return;
        }
        writable(index).erase(key);
        --size_;
    }

    std::size_t size() const { return size_; }

    // Visits every entry (in no particular order).
    template <class Visit> void forEach(Visit&& visit) const {
        for (const auto& bucket : buckets_) {
            for (const auto& [key, value] : *bucket) {
                visit(key, value);
            }
        }
    }

    // Visits every key whose entry differs from `earlier`'s (added, removed, or another value),
    // looking only into the buckets the two maps do not share.
    template <class Visit> void forEachChange(const SharedMap& earlier, Visit&& visit) const {
        for (std::size_t index = 0; index < kBuckets; ++index) {
            const Bucket& mine = *buckets_[index];
            const Bucket& theirs = *earlier.buckets_[index];
            if (&mine == &theirs) {
                continue;
            }
            for (const auto& [key, value] : mine) {
                auto found = theirs.find(key);
                if (found == theirs.end() || !(found->second == value)) {
                    visit(key);
                }
            }
            for (const auto& [key, value] : theirs) {
                if (!mine.count(key)) {
                    visit(key);
                }
            }
        }
    }

private:
    using Bucket = std::unordered_map<std::string, Value>;
    static constexpr std::size_t kBuckets = 256;

    static std::shared_ptr<Bucket> emptyBucket() {
        static const auto empty = std::make_shared<Bucket>();
        return empty;
    }

    // The bucket to change: changed in place when no other map shares it, else copied first.
    Bucket& writable(std::size_t index) {
        if (buckets_[index].use_count() != 1) {
            buckets_[index] = std::make_shared<Bucket>(*buckets_[index]);
        }
        return *buckets_[index];
    }

    static std::size_t indexOf(const std::string& key) {
        return std::hash<std::string>{}(key) % kBuckets;
    }

    // Shared between maps; never changed while shared (see writable).
    std::array<std::shared_ptr<Bucket>, kBuckets> buckets_;
    std::size_t size_ = 0;
};

}  // namespace wenlo::store
