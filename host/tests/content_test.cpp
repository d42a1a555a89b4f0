/*
 * Tests how bundled page content is typed and served. content_type_for picks a MIME type from the
 * final extension. tools::build_bundle compresses source files into one blob with per-file offsets
 * and sizes. ContentTable finds entries by exact path and decompresses them, refusing entries
 * whose sizes, offsets or bytes do not match. content_path_for_request maps a request path to an
 * entry path, using the given entry page for the root.
 */
#include <gtest/gtest.h>

#include "lib/content_table.h"
#include "lib/content_types.h"
#include "tools/content_bundle.h"

namespace wenlo::host {
namespace {

TEST(ContentTypes, FollowTheExtension) {
    // Only the last extension counts, compared without case. A dot in a directory name, a name
    // starting with a dot and an unlisted final extension all fall back to
    // application/octet-stream.
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-BjGjAd8r.js", "text/javascript; charset=utf-8"},
        {"/assets/index-CYVRgCow.css", "text/css; charset=utf-8"},
        {"/brand/icon-192.png", "image/png"},
        {"/brand/favicon.ico", "image/x-icon"},
        {"/brand/stamp.svg", "image/svg+xml"},
        {"/fonts/Inter-Regular.woff2", "font/woff2"},
        {"/fonts/OFL-Inter.txt", "text/plain; charset=utf-8"},
        {"/INDEX.HTML", "text/html; charset=utf-8"},
        {"/x.wasm", "application/wasm"},
        {"/noextension", "application/octet-stream"},
        {"/.hidden", "application/octet-stream"},
        {"/dir.html/file", "application/octet-stream"},
        {"/archive.tar.gz", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(content_type_for(path), type) << path;
    }
    EXPECT_TRUE(is_html_path("/index.html"));
    EXPECT_FALSE(is_html_path("/index.js"));
}

// Keeps the bundle beside its entry list because the table built by table() sees the blob through
// a std::span, which does not own it.
struct BuiltTable {
    tools::Bundle bundle;
    std::vector<ContentEntry> entries;
    ContentTable table() const {
        return ContentTable(entries,
                            std::span(reinterpret_cast<const std::uint8_t*>(bundle.blob.data()),
                                      bundle.blob.size()));
    }
};

BuiltTable build(std::vector<tools::SourceFile> files) {
    BuiltTable built{tools::build_bundle(std::move(files), 5), {}};
    // Copies each bundle entry's path, offset, compressed size and size into the ContentEntry form
    // the table reads.
    for (const auto& e : built.bundle.entries) {
        built.entries.push_back({e.path, e.offset, e.compressed_size, e.size});
    }
    return built;
}

TEST(ContentTable, LooksUpAndDecompresses) {
    std::string big;
    // Twenty thousand near-identical lines compress well below a tenth of their size, which the
    // blob-size check below relies on.
    for (int i = 0; i < 20000; ++i) {
        big += "line " + std::to_string(i) + " of a style sheet\n";
    }
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // An odd multiplier keeping the low byte visits all 256 byte values, so the binary file
        // holds zero bytes and high-bit bytes that must round-trip.
        binary.push_back(static_cast<char>((i * 7919) & 0xff));
    }
    const auto built = build({{"/index.html", "<!doctype html><title>x</title>"},
                              {"/assets/a.css", big},
                              {"/brand/icon.png", binary},
                              {"/empty.txt", ""}});
    const ContentTable table = built.table();
    EXPECT_EQ(table.size(), 4u);
    // check() returns an empty string for a sound table and a description otherwise.
    EXPECT_EQ(table.check(), "");
    EXPECT_LT(built.bundle.blob.size(), big.size() / 10); // really compressed

    const ContentEntry* css = table.find("/assets/a.css");
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(table.read(*css), big);
    EXPECT_EQ(table.read(*table.find("/brand/icon.png")), binary);
    EXPECT_EQ(table.read(*table.find("/index.html")), "<!doctype html><title>x</title>");
    EXPECT_EQ(table.read(*table.find("/empty.txt")), "");

    // Lookup is exact: the leading slash is required, a directory path names nothing and case is
    // kept.
    EXPECT_EQ(table.find("/missing.html"), nullptr);
    EXPECT_EQ(table.find("index.html"), nullptr);
    EXPECT_EQ(table.find("/assets/"), nullptr);
    EXPECT_EQ(table.find("/INDEX.HTML"), nullptr);
}

TEST(ContentTable, RefusesDamagedData) {
    auto built = build({{"/a.txt", std::string(1000, 'a')}, {"/b.txt", "bbbb"}});
    // read() must refuse each damaged entry: a declared size one byte too large, a compressed
    // range starting at the blob's end, and a flipped byte inside the compressed data.
    ContentEntry wrong_size = built.entries[0];
    wrong_size.size += 1;
    EXPECT_FALSE(built.table().read(wrong_size));
    ContentEntry outside = built.entries[1];
    outside.offset = built.bundle.blob.size();
    outside.compressed_size = 1;
    EXPECT_FALSE(built.table().read(outside));
    built.bundle.blob[built.entries[0].offset + 1] ^= 0x5a;
    EXPECT_FALSE(built.table().read(built.entries[0]));
}

// check() rejects entries that are out of path order and any entry whose range lies past the blob.
TEST(ContentTable, CheckFindsUnsortedAndOutsideEntries) {
    const auto built = build({{"/a.txt", "a"}, {"/b.txt", "b"}});
    std::vector<ContentEntry> swapped{built.entries[1], built.entries[0]};
    ContentTable unsorted(swapped,
                          std::span(reinterpret_cast<const std::uint8_t*>(built.bundle.blob.data()),
                                    built.bundle.blob.size()));
    EXPECT_NE(unsorted.check(), "");
    std::vector<ContentEntry> outside{built.entries[0]};
    outside[0].offset = 1'000'000;
    ContentTable beyond(outside,
                        std::span(reinterpret_cast<const std::uint8_t*>(built.bundle.blob.data()),
                                  built.bundle.blob.size()));
    EXPECT_NE(beyond.check(), "");
}

TEST(ContentTable, RequestPathsNameEntries) {
    // The root maps to the entry page; other paths are percent-decoded. A path without a leading
    // slash, a truncated or non-hex escape, or an encoded NUL yields no entry path.
    EXPECT_EQ(content_path_for_request("/", "index.html"), "/index.html");
    EXPECT_EQ(content_path_for_request("/index.html", "index.html"), "/index.html");
    EXPECT_EQ(content_path_for_request("/assets/a%20b.js", "index.html"), "/assets/a b.js");
    EXPECT_FALSE(content_path_for_request("index.html", "index.html"));
    EXPECT_FALSE(content_path_for_request("/a%2", "index.html"));
    EXPECT_FALSE(content_path_for_request("/a%zz", "index.html"));
    EXPECT_FALSE(content_path_for_request("/a%00b", "index.html"));
    // percent_decode on its own does turn an encoded slash into a real slash.
    EXPECT_EQ(percent_decode("%41%62%2fc"), "Ab/c");
}

} // namespace
} // namespace wenlo::host
