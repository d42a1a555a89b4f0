#!/usr/bin/env bash
# Fuzzes the parsers of typed text (quick add, inline Markdown, note blocks, money) with libFuzzer under
# AddressSanitizer: builds core/fuzz with clang, then runs each target for a bounded time.
# FUZZ_SECONDS sets the time per target (default 20). A crash stops with its input saved.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${FUZZ_SECONDS:-20}

cmake -S core/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2

for target in quick_add_fuzz inline_markdown_fuzz money_fuzz note_blocks_fuzz; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus" "$build/crashes"
  log=$build/$target.log
  echo "fuzz: $target for ${seconds}s"
  status=0
  "$build/$target" "$corpus" "core/fuzz/seeds/$target" -max_total_time="$seconds" \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/crashes/$target-" \
    -print_final_stats=1 >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $target failed; the input is in $build/crashes/" >&2
    exit 1
  fi
  grep -E '^Done' "$log"
done
echo "fuzz: all targets ran clean"
