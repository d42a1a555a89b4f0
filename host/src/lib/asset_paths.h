// The asset scheme serves read-only files from one fixed folder and never a path escaping it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wenlo::host {

// The folder's relative path named by a (percent-encoded) request path, or nullopt when the path
// is not acceptable: empty, malformed escapes, NUL, backslashes, empty, `.` or `..` segments.
std::optional<std::string> asset_relative_path(std::string_view request_path);

// An open, read-only regular file inside the folder. Owns its descriptor.
class AssetFile {
public:
    AssetFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    AssetFile(AssetFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    AssetFile& operator=(AssetFile&&) = delete;
    ~AssetFile();

    std::uint64_t size() const { return size_; }
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
    std::uint64_t size_;
};

// Opens `relative` under `root`: both are canonicalised (symbolic links resolved), the result must
// lie strictly inside the canonical root and be a regular file; the file is then opened beneath the
// root without following links (openat2 RESOLVE_BENEATH where the kernel has it), so that a link
// swapped in after the check cannot lead out either. Nullopt when any of this fails.
std::optional<AssetFile> open_asset(const std::filesystem::path& root, std::string_view relative);

} // namespace wenlo::host
