// wenlo-embed-content <content folder> <blob output> <source output>
// Compresses the built web content with Brotli and writes the blob and the C++ source that embeds
// it. Outputs are rewritten only when they change, so an unchanged build compiles nothing.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/content_bundle.h"

namespace {

void write_if_changed(const std::filesystem::path& path, const std::string& data) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream previous;
            previous << in.rdbuf();
            if (previous.str() == data) {
                return;
            }
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: wenlo-embed-content <content folder> <blob output> <source output>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!std::filesystem::is_regular_file(folder / "index.html")) {
        std::cerr << "wenlo-embed-content: " << (folder / "index.html").string()
                  << " not found: build the web content first (make ui)\n";
        return 1;
    }
    try {
        using namespace wenlo::host::tools;
        const Bundle bundle = build_bundle(read_content_folder(folder));
        write_if_changed(argv[2], bundle.blob);
        write_if_changed(argv[3], bundle_source(bundle, argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "wenlo-embed-content: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
