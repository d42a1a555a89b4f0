#!/usr/bin/env bash
# `make install` and `make package`, checked without changing this machine: the install goes into
# a throw-away DESTDIR, and e2e/install/ checks it (starting the installed executable in a private
# virtual desktop that sees the installed icons) and the package (installed with dpkg only into a
# scratch root).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d /tmp/wenlo-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

prefix=/usr/local
if ! make --no-print-directory install DESTDIR="$work/destdir" PREFIX="$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
if ! make --no-print-directory package >"$work/package.log" 2>&1; then
  cat "$work/package.log" >&2
  exit 1
fi
package=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$work/package.log")

export WENLO_INSTALL_ROOT=$work/destdir WENLO_INSTALL_PREFIX=$prefix WENLO_PACKAGE=$package
export WENLO_APP_BINARY=$work/destdir$prefix/bin/wenlo-journal
# The desktop's icon lookup sees the installed icons and the system's, and not a copy of ours that
# may be installed on this machine.
export XDG_DATA_DIRS=$work/destdir$prefix/share:/usr/share
echo "test-install: installed into $WENLO_INSTALL_ROOT, package $WENLO_PACKAGE"
scripts/test-desktop.sh e2e/install/installed.test.mjs e2e/install/package.test.mjs
