#!/usr/bin/env bash
# Builds the web content into ui/dist when any of its inputs changed since the last build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/make-fonts.sh

stamp=build/ui.stamp
inputs=(ui/src ui/public ui/index.html ui/vite.config.ts ui/tsconfig.json ui/package-lock.json host/content-policy.txt)
if [[ -f $stamp && -f ui/dist/index.html ]] && [[ -z $(find "${inputs[@]}" -newer "$stamp" -print -quit) ]]; then
  exit 0
fi

echo "ui: building the web content"
(cd ui && npx vite build --logLevel warn)
mkdir -p build && touch "$stamp"
