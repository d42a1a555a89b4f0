/*
 * Turns a link target into a LinkAddress after passing it through trimWhiteSpace. Addresses
 * starting with "#/" and case-insensitive "mailto:" give non-external links, "http:" and "https:"
 * give external ones, and anything else gives no link.
 */
#include "text/link_address.hpp"

#include "text/words.hpp"

namespace wenlo::text {
namespace {

bool startsWithAnyCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerCase(text.substr(0, prefix.size())) == prefix;
}

} // namespace

std::optional<LinkAddress> linkAddress(std::string_view address) {
    const std::string_view href = trimWhiteSpace(address);
    if (href.starts_with("#/")) {
        return LinkAddress{std::string(href), false};
    }
    if (startsWithAnyCase(href, "http:") || startsWithAnyCase(href, "https:")) {
        return LinkAddress{std::string(href), true};
    }
    if (startsWithAnyCase(href, "mailto:")) {
        return LinkAddress{std::string(href), false};
    }
    return std::nullopt;
}

} // namespace wenlo::text
