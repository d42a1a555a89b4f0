#!/usr/bin/env bash
# Builds the core's native test suite with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it (CI runs this after `make test`).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/sanitizers
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [[ ! -f $build/build.ninja ]]; then
  cmake -S core -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" -j2 --target wenlo_core_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$build/wenlo_core_tests" --gtest_brief=1
