/*
 * Builds and reads record ids. A token is ten base-32 digits of the time followed by sixteen
 * digits of random bits, and an id puts a lowercase prefix and a colon before it. The readers
 * split an id at its first colon again. bodyTag hashes body text with SHA-1 over a "blob <size>"
 * header and a zero byte.
 */
#include "store/ids.hpp"

#include "store/names.hpp"
#include "text/text_services.hpp"
#include "text/utf8.hpp"

#include <boost/uuid/detail/sha1.hpp>

#include <chrono>
#include <cstdio>

namespace wenlo::store {
namespace {

// Has 32 symbols, with i, l, o and u left out; each symbol stands for five bits.
constexpr char kAlphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";

std::uint64_t nowMillis() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string tokenOf(std::uint64_t millis, const std::uint8_t (&random)[10]) {
    std::string token(26, '0');
    // Fills the first ten characters from the right, so the least significant digit comes last.
    // Only 50 bits fit, and higher bits of millis are dropped. Example: millis 33 = 1·32 + 1 gives
    // "0000000011".
    for (int i = 9; i >= 0; --i) {
        token[std::size_t(i)] = kAlphabet[millis % 32];
        millis /= 32;
    }
    // 80 bits, five per character, most significant first.
    for (int i = 0; i < 16; ++i) {
        // Character i takes bits 5i to 5i+4 of the bytes, each byte read from its high bit.
        // Character 1, for example, takes the low three bits of byte 0 and the top two bits of
        // byte 1.
        int bit = i * 5;
        unsigned value = 0;
        for (int b = 0; b < 5; ++b) {
            int at = bit + b;
            value = (value << 1) | ((random[at / 8] >> (7 - at % 8)) & 1);
        }
        token[10 + std::size_t(i)] = kAlphabet[value];
    }
    return token;
}

std::string makeToken() {
    std::uint64_t millis = nowMillis();
    std::uint8_t random[10];
    // When the text services give no random bytes, the ten bytes are derived from the time
    // instead, so a token is still made.
    if (!text::services().randomBytes(random, sizeof random)) {
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = std::uint8_t((millis * (i + 7)) % 256);
        }
    }
    return tokenOf(millis, random);
}

std::string makeId(std::string_view prefix) { return std::string(prefix) + ":" + makeToken(); }

bool isRecordId(std::string_view id) {
    std::size_t colon = id.find(':');
    // The prefix must be at least one letter before the first colon; any later colons belong to
    // the tail.
    if (colon == 0 || colon == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        if (id[i] < 'a' || id[i] > 'z') {
            return false;
        }
    }
    std::string_view tail = id.substr(colon + 1);
    std::size_t count = 0;
    // Counts code points, not bytes, so the 200 limit applies to characters; any space code point
    // refuses the id.
    for (std::size_t pos = 0; pos < tail.size(); ++count) {
        if (isSpaceCodePoint(text::nextCodePoint(tail, pos))) {
            return false;
        }
    }
    return count >= 1 && count <= 200;
}

std::string typeOfId(std::string_view id) {
    // Without a colon, find gives npos and the whole text becomes the prefix.
    std::string prefix(id.substr(0, id.find(':')));
    if (prefix == "todo" || prefix == "event" || prefix == "note") {
        return "item";
    }
    return prefix;
}

std::string idTail(std::string_view id) {
    std::size_t colon = id.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(id.substr(colon + 1));
}

std::string bodyTag(std::string_view text) {
    boost::uuids::detail::sha1 hash;
    std::string header = "blob " + std::to_string(text.size());
    hash.process_bytes(header.data(), header.size() + 1);  // with the terminating zero byte
    hash.process_bytes(text.data(), text.size());
    unsigned int digest[5];
    hash.get_digest(digest);
    // Each word prints as eight hex digits plus a zero byte, which the next word overwrites; only
    // the 40 digits are kept.
    char hex[41];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(hex + i * 8, 9, "%08x", digest[i]);
    }
    return std::string(hex, 40);
}

}  // namespace wenlo::store
