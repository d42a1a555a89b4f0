#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, and nothing twice.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli
  libboost1.81-dev libicu-dev libgtest-dev googletest libbenchmark-dev
  emscripten clang libclang-rt-14-dev
  fonts-inter woff2
  chromium xvfb openbox xdotool wmctrl webkit2gtk-driver xauth
  desktop-file-utils appstream x11-utils
  dbus-daemon python3-gi libglib2.0-bin
)

missing=()
for package in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# Node.js may come from Debian or from elsewhere; only its absence matters.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages come from the committed lock files; reinstall only when a lock changed.
for project in ui e2e core/bench; do
  if [[ ! -f $project/node_modules/.package-lock.json || $project/package-lock.json -nt $project/node_modules/.package-lock.json ]]; then
    echo "setup: npm ci in $project"
    (cd "$project" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
