// The inline dialect, the reference scanner and token rewriting on arbitrary bytes.
#include "fuzz_check.hpp"
#include "text/inline_markdown.hpp"
#include "text/references.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wenlo::text;
    using wenlo::fuzz::check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The result is dropped; parsing and the plain-text conversion must only finish without
    // aborting.
    plainText(parseInline(text));
    // Starting at 0 lets the first reference begin at offset 0. Each later one must start at or
    // after the previous end, so references never overlap.
    std::size_t previousEnd = 0;
    for (const Reference& reference : scanReferences(text)) {
        check(reference.start >= previousEnd && reference.start < reference.end &&
                  reference.end <= text.size() &&
                  text.substr(reference.start, reference.end - reference.start) == reference.raw,
              "references come in text order and cover their raw text");
        previousEnd = reference.end;
    }
    // The rewritten text is unused; the call only has to run.
    rewriteToken(text, "mention", "ana", "ana-novak");
    return 0;
}
