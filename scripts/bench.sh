#!/usr/bin/env bash
# Runs every benchmark that exists: the native Google Benchmark programs (build/native/**/bench_*),
# the WebAssembly benchmarks under node (core/bench/*.mjs) and the write path and memory at rest
# (e2e/bench/write-path.mjs). Prints figures; checks nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# The vault at the system's limits that the core's benchmarks read, and a typical one beside it
# (vault-typical.json), made once.
export WENLO_BENCH_VAULT=$PWD/build/bench/vault.json
typical_vault=$PWD/build/bench/vault-typical.json
node core/bench/vault/generate.mjs "$WENLO_BENCH_VAULT"

shopt -s nullglob globstar
ran=0
for program in build/native/**/bench_*; do
  if [[ -x $program && -f $program ]]; then
    echo "== $program"
    "$program" --benchmark_counters_tabular=true
    ran=$((ran + 1))
  fi
done
for script in core/bench/*.mjs; do
  echo "== node $script"
  node "$script"
  ran=$((ran + 1))
done
# The write path for both vaults in Chromium and in the desktop window, and the real app's
# resident memory at rest, in a virtual desktop.
echo "== node e2e/bench/write-path.mjs"
export WENLO_APP_BINARY=$PWD/build/native/host/wenlo-journal
scripts/in-virtual-desktop.sh node e2e/bench/write-path.mjs \
  typical="$typical_vault" limit="$WENLO_BENCH_VAULT"
ran=$((ran + 1))
# Typing into the palette and the sidebar at the limits, key press to painted rows.
echo "== node e2e/bench/search-paint.mjs"
node e2e/bench/search-paint.mjs "$WENLO_BENCH_VAULT"
ran=$((ran + 1))
echo "bench: $ran benchmark programs run"
