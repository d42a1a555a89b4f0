#!/usr/bin/env bash
# Runs the core's test suite compiled to WebAssembly under node: the same tests as natively,
# against the web platform's text services.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=build/wasm/core/wenlo_core_tests.js
if [[ ! -f $suite ]]; then
  scripts/build-wasm.sh
fi
node "$suite"
