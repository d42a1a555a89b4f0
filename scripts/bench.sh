#!/usr/bin/env bash
# Runs every benchmark that exists: the native Google Benchmark programs (build/native/**/bench_*)
# and the WebAssembly benchmarks under node (core/bench/*.mjs). Prints figures; checks nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# The vault at the system's limits that the core's benchmarks read (made once).
export WENLO_BENCH_VAULT=$PWD/build/bench/vault.json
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
# The write path in Chromium: unlock, one committed edit, and the floor of sealing and storing.
echo "== node e2e/bench/write-path.mjs"
node e2e/bench/write-path.mjs "$WENLO_BENCH_VAULT"
ran=$((ran + 1))
echo "bench: $ran benchmark programs run"
