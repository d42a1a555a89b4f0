#!/usr/bin/env bash
# The real desktop app in a private virtual desktop (scripts/in-virtual-desktop.sh): `node --test`
# over e2e/desktop/*.test.mjs, or the test files given as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${WENLO_APP_BINARY:-build/native/host/wenlo-journal}
if [[ ! -x $binary ]]; then
  echo "test-desktop: $binary is missing: build it with 'make native'" >&2
  exit 1
fi
export WENLO_APP_BINARY=$(realpath "$binary")
echo "test-desktop: app $WENLO_APP_BINARY"
if (($#)); then
  tests=("$@")
else
  tests=(e2e/desktop/*.test.mjs)
fi
scripts/in-virtual-desktop.sh timeout 900 node --test --test-concurrency=1 "${tests[@]}"
