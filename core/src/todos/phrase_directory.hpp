#pragma once
// Tags and handles of a store that operations change as they go: the oldest project or place
// with a tag, the oldest person or organisation with a handle. Of a committed state they are read
// from a table kept per state; of a state an operation has changed, from the records themselves.

#include "store/store_state.hpp"
#include "text/quick_add.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace wenlo::todos {

class PhraseDirectory final : public text::QuickAddDirectory {
public:
    // Reads the records of a state an operation is changing.
    explicit PhraseDirectory(const store::StoreState& state) : state_(state) {}
    // Reads the table of a committed state.
    explicit PhraseDirectory(const store::StatePtr& state);

    std::optional<std::string> tagOwner(std::string_view tag) const override;
    std::optional<std::string> handleOwner(std::string_view handle) const override;
    // Operations make no suggestions.
    std::optional<Person> personNamed(std::string_view) const override { return std::nullopt; }

    // The oldest owner of each lower-case tag and handle.
    struct Owners {
        std::unordered_map<std::string, std::string> tags, handles;
    };

private:
    std::optional<std::string> oldestWith(std::initializer_list<const char*> types,
                                          const char* field, std::string_view key) const;
    store::StatePtr committed_; // kept alive while its table is read
    const store::StoreState& state_;
    std::shared_ptr<const Owners> owners_;
};

} // namespace wenlo::todos
