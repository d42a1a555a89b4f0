// Amounts on arbitrary bytes: whatever parses is written back and reads as the same amount.
#include "fuzz_check.hpp"
#include "text/money.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wenlo::text;
    using wenlo::fuzz::check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int64_t> cents = parseMoney(text);
    if (cents) {
        check(*cents >= -largestCents && *cents <= largestCents, "amounts stay exact");
        check(parseMoney(moneyText(static_cast<double>(*cents))) == cents,
              "an amount written out reads back the same");
    }
    return 0;
}
