#pragma once
// The benchmarks' vault at the system's limits: the file $WENLO_BENCH_VAULT, else
// build/bench/vault.json (made by core/bench/vault/generate.mjs), read once.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline const std::string& benchVaultText() {
    static const std::string text = [] {
        const char* path = std::getenv("WENLO_BENCH_VAULT");
        std::ifstream file(path ? path : "build/bench/vault.json", std::ios::binary);
        std::stringstream buffer;
        buffer << file.rdbuf();
        return buffer.str();
    }();
    return text;
}
