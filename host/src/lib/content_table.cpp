/*
 * Looks up and decompresses the embedded web content, and turns request paths into table paths.
 * find depends on the sorted order that check verifies at start-up. read checks each entry's
 * bounds again before Brotli-decoding into a buffer of the recorded size.
 */
#include "lib/content_table.h"

#include <algorithm>
#include <brotli/decode.h>

namespace wenlo::host {

const ContentEntry* ContentTable::find(std::string_view path) const {
    // A binary search, which needs the entries sorted by the byte order of their paths.
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), path,
                         [](const ContentEntry& e, std::string_view p) { return e.path < p; });
    if (it == entries_.end() || it->path != path) {
        return nullptr;
    }
    return &*it;
}

std::optional<std::string> ContentTable::read(const ContentEntry& entry) const {
    // Written as a subtraction so that offset plus compressed_size cannot overflow; offset is
    // tested first so that the subtraction cannot wrap.
    if (entry.offset > blob_.size() || entry.compressed_size > blob_.size() - entry.offset) {
        return std::nullopt;
    }
    // The output is sized exactly to the recorded size: data expanding past it fails to decode,
    // and a shorter result is caught by decoded != entry.size.
    std::string out(entry.size, '\0');
    std::size_t decoded = out.size();
    const auto result =
        BrotliDecoderDecompress(entry.compressed_size, blob_.data() + entry.offset, &decoded,
                                reinterpret_cast<std::uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
        return std::nullopt;
    }
    return out;
}

std::string ContentTable::check() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        if (!e.path.starts_with('/')) {
            return "content path is not absolute: " + std::string(e.path);
        }
        // A strict less-than catches both an unsorted pair and a duplicate path.
        if (i > 0 && !(entries_[i - 1].path < e.path)) {
            return "content paths are not sorted and unique at " + std::string(e.path);
        }
        if (e.offset > blob_.size() || e.compressed_size > blob_.size() - e.offset) {
            return "content entry lies outside the embedded data: " + std::string(e.path);
        }
    }
    return {};
}

std::optional<std::string> percent_decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two more characters must follow the '%', so "%4" at the end (i + 2 == size) is
            // rejected.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int hi = hex(text[i + 1]);
            const int lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            c = static_cast<char>(hi * 16 + lo);
            // Skips the two hex digits without examining the decoded character again, so "%2541"
            // becomes "%41", not "A".
            i += 2;
        }
        // A NUL is refused whether it is literal or written as "%00".
        if (c == '\0') {
            return std::nullopt;
        }
        out.push_back(c);
    }
    return out;
}

std::optional<std::string> content_path_for_request(std::string_view request_path,
                                                    std::string_view entry_page) {
    auto path = percent_decode(request_path);
    if (!path || !path->starts_with('/')) {
        return std::nullopt;
    }
    // Compared after decoding, so "%2F" also names the entry page.
    if (*path == "/") {
        return "/" + std::string(entry_page);
    }
    return path;
}

} // namespace wenlo::host
