#!/usr/bin/env bash
# Converts the Inter faces the interface uses from Debian's fonts-inter into WOFF2, with the licence.
set -euo pipefail
cd "$(dirname "$0")/.."

source_dir=/usr/share/fonts/opentype/inter
out_dir=ui/public/fonts
mkdir -p "$out_dir"

for face in Regular Medium SemiBold Bold; do
  target="$out_dir/Inter-$face.woff2"
  if [[ ! -f $target || $source_dir/Inter-$face.otf -nt $target ]]; then
    work=$(mktemp -d)
    cp "$source_dir/Inter-$face.otf" "$work/Inter-$face.otf"
    woff2_compress "$work/Inter-$face.otf" >/dev/null 2>&1
    mv "$work/Inter-$face.woff2" "$target"
    rm -rf "$work"
  fi
done

# The licence text as Debian ships it: the OFL section of the package's copyright file.
licence="$out_dir/OFL-Inter.txt"
if [[ ! -f $licence ]]; then
  {
    echo "Inter font family, converted to WOFF2 from Debian's fonts-inter package."
    echo
    grep -m1 '^Copyright:' /usr/share/doc/fonts-inter/copyright
    echo
    awk '/^License: OFL-1.1$/{found=1; next} found && /^[^ ]/{exit} found' /usr/share/doc/fonts-inter/copyright |
      sed 's/^ \.$//; s/^ //'
  } >"$licence"
fi
