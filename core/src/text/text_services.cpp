/*
 * Answers whether a pattern matches anywhere in the text by asking the platform for a first match
 * from offset zero.
 */
#include "text/text_services.hpp"

namespace wenlo::text {

bool regexTest(std::string_view pattern, std::string_view flags, std::string_view text) {
    return services().regexFind(pattern, flags, text).has_value();
}

}  // namespace wenlo::text
