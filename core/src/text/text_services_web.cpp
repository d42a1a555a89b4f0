// The text services in WebAssembly: the web platform, through functions of the JavaScript glue.
#include "text/text_services.hpp"

#include <boost/json.hpp>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Text comes in as UTF-8 bytes and is decoded with TextDecoder, which reads malformed bytes as
// U+FFFD as ICU does natively. Each function returning text hands back a malloc'd,
// zero-terminated UTF-8 string.
EM_JS(void, wenlo_js_init, (), {
    const decoder = new TextDecoder();
    Module.wenloDecode = (pointer, size) => decoder.decode(HEAPU8.subarray(pointer, pointer + size));
});

// The text is normalised in JavaScript and copied into a fresh malloc block one byte longer than
// its UTF-8 length to hold the terminator. takeText frees that block.
EM_JS(char*, wenlo_js_decompose, (const char* data, std::size_t size), {
    const out = Module.wenloDecode(data, size).normalize("NFD");
    const bytes = lengthBytesUTF8(out) + 1;
    const pointer = _malloc(bytes);
    stringToUTF8(out, pointer, bytes);
    return pointer;
});

// JavaScript's toLowerCase applies no locale rules, like the root locale in the native build.
EM_JS(char*, wenlo_js_lower_case, (const char* data, std::size_t size), {
    const out = Module.wenloDecode(data, size).toLowerCase();
    const bytes = lengthBytesUTF8(out) + 1;
    const pointer = _malloc(bytes);
    stringToUTF8(out, pointer, bytes);
    return pointer;
});

// Slovenian upper-casing in JavaScript, which stands in for ICU's "sl" locale.
EM_JS(char*, wenlo_js_upper_case, (const char* data, std::size_t size), {
    const out = Module.wenloDecode(data, size).toLocaleUpperCase("sl");
    const bytes = lengthBytesUTF8(out) + 1;
    const pointer = _malloc(bytes);
    stringToUTF8(out, pointer, bytes);
    return pointer;
});

// The Intl.Collator is created on first use and kept on Module, where the collation ranking below
// reuses it.
EM_JS(int, wenlo_js_collate,
      (const char* a, std::size_t aSize, const char* b, std::size_t bSize), {
    if (!Module.wenloCollator) Module.wenloCollator = new Intl.Collator("sl");
    const result = Module.wenloCollator.compare(Module.wenloDecode(a, aSize), Module.wenloDecode(b, bSize));
    return result < 0 ? -1 : result > 0 ? 1 : 0;
});

// The texts lie one after another at `data`, their byte lengths at `sizes`; each one's rank in
// collation order is written to `ranks`, equal texts sharing a rank.
EM_JS(void, wenlo_js_collation_ranks,
      (const char* data, const std::uint32_t* sizes, std::size_t count, std::uint32_t* ranks), {
    if (!Module.wenloCollator) Module.wenloCollator = new Intl.Collator("sl");
    const collator = Module.wenloCollator;
    const texts = new Array(count);
    let at = data;
    for (let i = 0; i < count; i += 1) {
        // `sizes >>> 2` turns the byte address into an index into HEAPU32, which needs the 4-byte
        // alignment a std::vector<std::uint32_t> gives. `at` moves through the concatenated bytes
        // one text at a time.
        const size = HEAPU32[(sizes >>> 2) + i];
        texts[i] = Module.wenloDecode(at, size);
        at += size;
    }
    const order = Array.from(texts.keys()).sort((a, b) => collator.compare(texts[a], texts[b]));
    let rank = 0;
    for (let i = 0; i < count; i += 1) {
        // A new rank starts only where neighbouring texts compare unequal. For example ["č", "c",
        // "d", "c"] orders as c, c, č, d and writes ranks [1, 0, 2, 0].
        if (i > 0 && collator.compare(texts[order[i - 1]], texts[order[i]]) !== 0) rank += 1;
        HEAPU32[(ranks >>> 2) + order[i]] = rank;
    }
});

// The compiled expression is cached on Module and anchored, so only a single code point with the
// letter property passes.
EM_JS(int, wenlo_js_is_letter, (int codePoint), {
    // The glue's build drops backslashes from these bodies: spell it out.
    const backslash = String.fromCharCode(92);
    if (!Module.wenloLetter) Module.wenloLetter = new RegExp("^" + backslash + "p{L}$", "u");
    return Module.wenloLetter.test(String.fromCodePoint(codePoint)) ? 1 : 0;
});

// The u flag makes \s follow Unicode white space, which includes U+FEFF as in the native build.
EM_JS(int, wenlo_js_is_space, (int codePoint), {
    const backslash = String.fromCharCode(92);
    if (!Module.wenloSpace) Module.wenloSpace = new RegExp("^" + backslash + "s$", "u");
    return Module.wenloSpace.test(String.fromCodePoint(codePoint)) ? 1 : 0;
});

// The match as JSON text {start, length, groups} in UTF-8 bytes, "null" for no match and
// "error" for a pattern the platform refuses.
EM_JS(char*, wenlo_js_regex_find,
      (const char* pattern, std::size_t patternSize, const char* flags, std::size_t flagsSize,
       const char* text, std::size_t textSize, std::size_t from), {
    if (!Module.wenloRegexes) Module.wenloRegexes = new Map();
    const source = Module.wenloDecode(pattern, patternSize);
    const flagText = Module.wenloDecode(flags, flagsSize) + "gu";
    const key = flagText + "/" + source;
    let out;
    try {
        // Compiled expressions are cached under flags plus source, so the same source with other
        // flags is compiled separately.
        let regex = Module.wenloRegexes.get(key);
        if (!regex) {
            // "g" makes exec begin at lastIndex and "u" enables \p{...} classes. Both are appended
            // to the caller's flags, so a flags string that already holds either one, or any
            // letter RegExp refuses, ends up in the "error" branch.
            regex = new RegExp(source, flagText);
            Module.wenloRegexes.set(key, regex);
        }
        const subject = Module.wenloDecode(text, textSize);
        // lastIndex counts UTF-16 units, so the first `from` bytes are decoded and their
        // JavaScript length is used. For example in "čx" a byte offset of 2 becomes index 1.
        // Setting it before every exec also keeps one cached, stateful RegExp correct across
        // calls.
        regex.lastIndex = from > 0 ? Module.wenloDecode(text, from).length : 0;
        const found = regex.exec(subject);
        if (!found) {
            out = "null";
        } else {
            // found.index is in UTF-16 units; the UTF-8 length of the slice before it gives the
            // byte offset.
            const start = lengthBytesUTF8(subject.slice(0, found.index));
            out = JSON.stringify({
                start: start,
                length: lengthBytesUTF8(found[0]),
                groups: Array.from(found, (group) => group === undefined ? null : group)
            });
        }
    } catch (error) {
        // Anything thrown here, including by RegExp construction, is reported as "error".
        out = "error";
    }
    const bytes = lengthBytesUTF8(out) + 1;
    const pointer = _malloc(bytes);
    stringToUTF8(out, pointer, bytes);
    return pointer;
});

// Returns 0 when no Web Crypto generator is available, so the caller sees false.
EM_JS(int, wenlo_js_random_bytes, (std::uint8_t* out, std::size_t count), {
    if (typeof crypto === "undefined" || !crypto.getRandomValues) return 0;
    crypto.getRandomValues(HEAPU8.subarray(out, out + count));
    return 1;
});

// Takes ownership of a block the glue allocated and frees it after copying, even when the copy
// throws.
std::string takeText(char* pointer) {
    std::unique_ptr<char, decltype(&std::free)> owned(pointer, &std::free);
    return std::string(owned.get());
}

}  // namespace

namespace wenlo::text {
namespace {

class WebTextServices final : public TextServices {
public:
    // Installs Module.wenloDecode, which every other glue function calls. services() constructs
    // this object once, before any of them runs.
    WebTextServices() { wenlo_js_init(); }

    std::string decompose(std::string_view text) const override {
        return takeText(wenlo_js_decompose(text.data(), text.size()));
    }

    std::string lowerCase(std::string_view text) const override {
        return takeText(wenlo_js_lower_case(text.data(), text.size()));
    }

    std::string upperCase(std::string_view text) const override {
        return takeText(wenlo_js_upper_case(text.data(), text.size()));
    }

    int collate(std::string_view a, std::string_view b) const override {
        return wenlo_js_collate(a.data(), a.size(), b.data(), b.size());
    }

    std::vector<std::uint32_t> collationRanks(
        const std::vector<std::string_view>& texts) const override {
        // The texts are packed end to end with their byte lengths beside them, the layout
        // wenlo_js_collation_ranks walks.
        std::string data;
        std::vector<std::uint32_t> sizes;
        sizes.reserve(texts.size());
        for (std::string_view text : texts) {
            data.append(text);
            sizes.push_back(std::uint32_t(text.size()));
        }
        std::vector<std::uint32_t> ranks(texts.size());
        wenlo_js_collation_ranks(data.data(), sizes.data(), texts.size(), ranks.data());
        return ranks;
    }

    bool isLetter(char32_t codePoint) const override {
        return wenlo_js_is_letter(int(codePoint)) != 0;
    }

    bool isSpace(char32_t codePoint) const override {
        return wenlo_js_is_space(int(codePoint)) != 0;
    }

    std::optional<RegexMatch> regexFind(std::string_view pattern, std::string_view flags,
                                        std::string_view text, std::size_t from) const override {
        std::string answer =
            takeText(wenlo_js_regex_find(pattern.data(), pattern.size(), flags.data(),
                                         flags.size(), text.data(), text.size(), from));
        // The glue's sentinel for a pattern RegExp refused; it is raised as the same exception
        // type the native build throws.
        if (answer == "error") {
            throw std::invalid_argument("bad regular expression: " + std::string(pattern));
        }
        // The JSON text "null" parses to a null value, meaning no match.
        boost::json::value parsed = boost::json::parse(answer);
        if (parsed.is_null()) {
            return std::nullopt;
        }
        const auto& object = parsed.as_object();
        RegexMatch match;
        // to_number reads the value whether the parser stored it as an integer or a double.
        match.start = std::size_t(object.at("start").to_number<double>());
        match.length = std::size_t(object.at("length").to_number<double>());
        for (const auto& group : object.at("groups").as_array()) {
            if (group.is_null()) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(std::string(group.as_string()));
            }
        }
        return match;
    }

    bool randomBytes(std::uint8_t* out, std::size_t count) const override {
        return wenlo_js_random_bytes(out, count) != 0;
    }
};

}  // namespace

const TextServices& services() {
    // Built on first use, which also runs wenlo_js_init exactly once.
    static const WebTextServices instance;
    return instance;
}

}  // namespace wenlo::text
