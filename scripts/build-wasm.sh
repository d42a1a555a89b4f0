#!/usr/bin/env bash
# Builds the core as WebAssembly (Debian's emscripten): the module that the web content loads,
# packed into ui/src/core/generated/, and the core's test suite for node.
set -euo pipefail
cd "$(dirname "$0")/.."

# emcc's JavaScript optimiser needs Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs
build=build/wasm

# Header-only libraries reach the build through a folder of links: /usr/include itself would
# bring glibc's headers into the WebAssembly build.
headers=$build/headers
mkdir -p "$headers"
ln -sfn /usr/include/boost "$headers/boost"

if [[ ! -f $build/build.ninja ]]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DWENLO_WASM_HEADERS="$PWD/$headers" >/dev/null
fi
cmake --build "$build" -j2 --target wenlo_core_module wenlo_core_tests

node scripts/pack-core-module.mjs "$build/core" ui/src/core/generated
