/*
 * Tests the two layers that keep asset requests inside one folder. asset_relative_path
 * percent-decodes a request path into a relative path and refuses anything that could climb,
 * repeat or hide a separator. open_asset then opens that path under a root and follows symbolic
 * links only while they stay inside it. The fixture builds a temporary tree with links pointing
 * inside, outside and to a system file, and removes it after each test.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "lib/asset_paths.h"

namespace wenlo::host {
namespace {

namespace fs = std::filesystem;

TEST(AssetPaths, AcceptOnlyPlainRelativePaths) {
    // A leading slash is required and stripped. A name that only begins with two dots is a plain
    // name, not a parent step.
    const std::pair<const char*, const char*> accepted[] = {
        {"/photo.png", "photo.png"},
        {"/a/b/c.txt", "a/b/c.txt"},
        {"/with%20space.txt", "with space.txt"},
        {"/..hidden", "..hidden"},
        {"/a.b/c", "a.b/c"},
    };
    for (const auto& [request, relative] : accepted) {
        EXPECT_EQ(asset_relative_path(request), relative) << request;
    }
    // Refused forms include parent steps (plain or percent-encoded in either case), single-dot and
    // empty segments, a trailing slash, encoded slashes or backslashes, a literal backslash, an
    // encoded NUL and a malformed escape.
    for (const char* refused :
         {"", "/", "photo.png", "/../secret", "/a/../../secret", "/%2e%2e/secret",
          "/a/%2E%2E/%2e%2e/secret", "/./a", "/a/.", "/a//b", "//etc/passwd", "/%2fetc/passwd",
          "/a%5c..%5csecret", "/a\\b", "/a%00b", "/a%zz", "/a/"}) {
        EXPECT_FALSE(asset_relative_path(refused)) << refused;
    }
}

class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/wenlo-asset-test-XXXXXX";
        base_ = mkdtemp(pattern);
        root_ = base_ / "local-files";
        fs::create_directories(root_ / "sub");
        write(root_ / "photo.png", "png");
        write(root_ / "sub" / "note.txt", "note");
        write(base_ / "secret.txt", "secret");
        // Four links are made: to a file outside the root, to the parent directory, back to a file
        // inside, and an absolute one to a system file.
        fs::create_symlink(base_ / "secret.txt", root_ / "out-link.txt");
        fs::create_symlink(base_, root_ / "out-dir");
        fs::create_symlink(root_ / "photo.png", root_ / "in-link.png");
        fs::create_symlink("/etc/passwd", root_ / "passwd");
    }
    void TearDown() override { fs::remove_all(base_); }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    std::string read(AssetFile file) {
        // release() hands the descriptor over, so this helper closes it. It reads exactly size()
        // bytes in one call, so a short read fails the test.
        const int fd = file.release();
        std::string out(static_cast<std::size_t>(file.size()), '\0');
        EXPECT_EQ(::read(fd, out.data(), out.size()), static_cast<ssize_t>(out.size()));
        close(fd);
        return out;
    }

    fs::path base_;
    fs::path root_;
};

TEST_F(AssetFolder, ServesFilesInside) {
    auto photo = open_asset(root_, "photo.png");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), 3u);
    EXPECT_EQ(read(std::move(*photo)), "png");
    auto note = open_asset(root_, "sub/note.txt");
    ASSERT_TRUE(note);
    EXPECT_EQ(read(std::move(*note)), "note");
    // A link that stays inside the folder is followed.
    auto linked = open_asset(root_, "in-link.png");
    ASSERT_TRUE(linked);
    EXPECT_EQ(read(std::move(*linked)), "png");
}

TEST_F(AssetFolder, NeverServesAPathEscapingIt) {
    // A directory, a missing file and an empty path are refused alongside the escaping paths.
    for (const char* path : {"out-link.txt", "out-dir/secret.txt", "passwd", "../secret.txt",
                             "sub/../../secret.txt", "/etc/passwd", "sub", "missing.txt", ""}) {
        EXPECT_FALSE(open_asset(root_, path)) << path;
    }
}

TEST_F(AssetFolder, WorksThroughALinkedRoot) {
    fs::create_symlink(root_, base_ / "root-link");
    // The root itself may be a link. Containment is judged from where it resolves, so a link that
    // escapes still fails, and a missing root opens nothing.
    auto photo = open_asset(base_ / "root-link", "photo.png");
    ASSERT_TRUE(photo);
    EXPECT_FALSE(open_asset(base_ / "root-link", "out-link.txt"));
    EXPECT_FALSE(open_asset(base_ / "missing-root", "photo.png"));
}

} // namespace
} // namespace wenlo::host
