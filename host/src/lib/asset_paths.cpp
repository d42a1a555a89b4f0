/*
 * Turns asset request paths into files under one root and opens them read-only.
 * asset_relative_path rejects unacceptable request paths before any disk access. open_asset then
 * canonicalises the root and the target, requires the target to lie strictly inside the root, and
 * reopens it beneath a root directory descriptor. The result is an AssetFile that owns the
 * descriptor and carries the file's size.
 */
#include "lib/asset_paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "lib/content_table.h"

namespace wenlo::host {
namespace {

// realpath writes into a buffer of PATH_MAX; the result is nullopt when the path does not exist or
// cannot be resolved.
std::optional<std::string> canonical(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        return std::nullopt;
    }
    return std::string(buffer);
}

// Opens `relative` (already canonical, so free of links) beneath the directory `root_fd`.
int open_beneath(int root_fd, const std::string& root, const std::string& relative) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, root_fd, relative.c_str(), &how, sizeof how);
    // Any result other than a failure with ENOSYS or EPERM is final, including a refusal for a
    // link or an escape; only those two errors fall through to plain open.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
        return static_cast<int>(fd);
    }
#endif
    // Older kernels (or a filter refusing openat2): the canonical path, not following a final link.
    (void)root_fd;
    // On this path, only the final component is kept from being a link, by O_NOFOLLOW.
    return open((root + "/" + relative).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

} // namespace

AssetFile::~AssetFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::optional<std::string> asset_relative_path(std::string_view request_path) {
    auto decoded = percent_decode(request_path);
    if (!decoded || !decoded->starts_with('/')) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(*decoded).substr(1);
    if (rest.empty() || rest.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t start = 0;
    // The <= makes the segment after the last slash get checked too, so a trailing slash gives an
    // empty final segment: "a/b/" is rejected and "a/b" passes.
    while (start <= rest.size()) {
        const auto end = std::min(rest.find('/', start), rest.size());
        const std::string_view segment = rest.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::string(rest);
}

std::optional<AssetFile> open_asset(const std::filesystem::path& root, std::string_view relative) {
    const auto root_canonical = canonical(root.string());
    if (!root_canonical || relative.empty() || relative.starts_with('/')) {
        return std::nullopt;
    }
    const auto target = canonical(*root_canonical + "/" + std::string(relative));
    // A root of "/" already ends in a slash; appending another would give "//", which no canonical
    // path starts with.
    const std::string prefix = *root_canonical == "/" ? "/" : *root_canonical + "/";
    // An equal size means the target is the root itself, which is refused.
    if (!target || !target->starts_with(prefix) || target->size() == prefix.size()) {
        return std::nullopt;
    }
    const std::string inside = target->substr(prefix.size());

    const int root_fd = open(root_canonical->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_fd < 0) {
        return std::nullopt;
    }
    const int fd = open_beneath(root_fd, *root_canonical, inside);
    close(root_fd);
    if (fd < 0) {
        return std::nullopt;
    }
    // Wrapping the descriptor first lets the destructor close it on the early return below.
    AssetFile file(fd, 0);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // AssetFile has no move assignment and the size is known only after fstat, so the descriptor
    // is released and wrapped again with the size.
    int owned = file.release();
    return AssetFile(owned, static_cast<std::uint64_t>(info.st_size));
}

} // namespace wenlo::host
