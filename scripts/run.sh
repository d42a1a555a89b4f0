#!/usr/bin/env bash
# Starts the desktop app built by `make native`. Without a display it says so and points to the
# browser version of the same content.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${WENLO_APP_BINARY:-build/native/host/wenlo-journal}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "run: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use 'make serve' to open the app in a browser at http://127.0.0.1:4194" >&2
  exit 1
fi
if [[ ! -x $binary ]]; then
  echo "run: $binary is missing: build it with 'make native'" >&2
  exit 1
fi
exec "$binary" "$@"
