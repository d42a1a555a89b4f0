// Build-time side of the embedded content table: reads the built web content, compresses each
// file with Brotli and writes the C++ source that embeds the result (see embed_content.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wenlo::host::tools {

struct SourceFile {
    std::string path; // absolute within the content, "/assets/x.js"
    std::string data;
};

struct BundleEntry {
    std::string path;
    std::uint64_t offset;
    std::uint64_t compressed_size;
    std::uint64_t size;
};

struct Bundle {
    std::vector<BundleEntry> entries; // sorted by path
    std::string blob;                 // the compressed files, one after another
};

// Every regular file under `folder`, sorted by path. Throws std::runtime_error on a read failure.
std::vector<SourceFile> read_content_folder(const std::filesystem::path& folder);

// Compresses each file (Brotli, the given quality) into one blob. Throws on a compressor failure.
Bundle build_bundle(std::vector<SourceFile> files, int quality = 11);

// The C++ source defining wenlo::host::embedded_content() over `blob_file` (embedded with .incbin).
std::string bundle_source(const Bundle& bundle, const std::filesystem::path& blob_file);

} // namespace wenlo::host::tools
