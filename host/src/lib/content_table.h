// The embedded content table: the built web content, each file Brotli-compressed at
// build time, looked up by absolute path and decompressed per request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wenlo::host {

struct ContentEntry {
    std::string_view path; // absolute, e.g. "/index.html"
    std::uint64_t offset;  // into the blob
    std::uint64_t compressed_size;
    std::uint64_t size; // decompressed
};

class ContentTable {
public:
    ContentTable() = default;
    // Entries sorted by path (byte order), each lying inside the blob.
    ContentTable(std::span<const ContentEntry> entries, std::span<const std::uint8_t> blob)
        : entries_(entries), blob_(blob) {}

    std::size_t size() const { return entries_.size(); }
    std::span<const ContentEntry> entries() const { return entries_; }

    const ContentEntry* find(std::string_view path) const;
    // The decompressed bytes; nullopt when the stored data is damaged.
    std::optional<std::string> read(const ContentEntry& entry) const;

    // Empty when sound, otherwise what is wrong (unsorted, duplicates, outside the blob).
    std::string check() const;

private:
    std::span<const ContentEntry> entries_;
    std::span<const std::uint8_t> blob_;
};

// The table compiled into the executable (defined by the generated content source).
ContentTable embedded_content();

// The path of the table entry that a request path names: percent-decoded, "/" meaning the entry
// page. Nullopt for paths that cannot name an entry (not absolute, malformed escapes, NUL).
std::optional<std::string> content_path_for_request(std::string_view request_path,
                                                    std::string_view entry_page);

// Percent-decoding of a URL path; nullopt on a malformed escape or a decoded NUL.
std::optional<std::string> percent_decode(std::string_view text);

} // namespace wenlo::host
