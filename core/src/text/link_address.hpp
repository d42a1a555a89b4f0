#pragma once
// Which addresses a note may link to.

#include <optional>
#include <string>
#include <string_view>

namespace wenlo::text {

struct LinkAddress {
    std::string href;
    bool external = false; // opens in a new browsing context
};

// "#/…" is an address inside the app; "http:", "https:" (external) and "mailto:" addresses are
// links too; anything else is not a link.
std::optional<LinkAddress> linkAddress(std::string_view address);

} // namespace wenlo::text
