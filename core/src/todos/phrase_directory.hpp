#pragma once
// Tags and handles of a store that operations change as they go: looked up in the records
// themselves, never in a table kept for a committed state.

#include "store/store_state.hpp"
#include "text/quick_add.hpp"

namespace wenlo::todos {

class PhraseDirectory final : public text::QuickAddDirectory {
public:
    explicit PhraseDirectory(const store::StoreState& state) : state_(state) {}

    std::optional<std::string> tagOwner(std::string_view tag) const override;
    std::optional<std::string> handleOwner(std::string_view handle) const override;
    // Operations make no suggestions.
    std::optional<Person> personNamed(std::string_view) const override { return std::nullopt; }

private:
    std::optional<std::string> oldestWith(std::initializer_list<const char*> types,
                                          const char* field, std::string_view key) const;
    const store::StoreState& state_;
};

} // namespace wenlo::todos
