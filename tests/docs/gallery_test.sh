#!/usr/bin/env bash
# The manual's pictures are the ones tools/gallery makes from the examples: the same names, and each a
# real picture. usage: gallery_test.sh ROOT BUILD WORK
set -euo pipefail
root=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
VELMORA_BUILD=$build "$root/tools/gallery" "$work/pictures" >"$work/made.txt"
made=$(cd "$work/pictures" && ls *.png 2>/dev/null | sort)
kept=$(cd "$root/docs/pictures" && ls *.png 2>/dev/null | sort)
[ -n "$made" ] || { echo "tools/gallery made no picture"; exit 1; }
if [ "$made" != "$kept" ]; then
  echo "docs/pictures differs from what tools/gallery makes (run tools/gallery):"
  diff <(echo "$kept") <(echo "$made") || true
  exit 1
fi
for png in "$work"/pictures/*.png; do
  # A PNG of a drawn page: the signature, and more than a blank page compresses to.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "$png is no PNG"; exit 1; }
  [ "$(stat -c %s "$png")" -gt 4000 ] || { echo "$png is almost empty"; exit 1; }
done
