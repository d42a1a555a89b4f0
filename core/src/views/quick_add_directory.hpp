#pragma once
// The store as quick add sees it: tags, handles, and people by name.

#include "store/store_state.hpp"
#include "text/quick_add.hpp"

namespace wenlo::views {

class StoreDirectory final : public text::QuickAddDirectory {
public:
    explicit StoreDirectory(store::StatePtr state);

    std::optional<std::string> tagOwner(std::string_view tag) const override;
    std::optional<std::string> handleOwner(std::string_view handle) const override;
    std::optional<Person> personNamed(std::string_view word) const override;

private:
    store::StatePtr state_;
};

} // namespace wenlo::views
