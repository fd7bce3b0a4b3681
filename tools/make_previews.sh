#!/usr/bin/env bash
# Draws every shipped level small (docs/levels/level_NNN.png, 180 px wide, as
# the player sees it once the queue has formed) and the difficulty curve
# (docs/levels/curve.png), for docs/levels.md. Squeezes the pictures with
# pngquant and optipng where they are installed (apt-get install pngquant optipng).
#   tools/make_previews.sh [LEVEL...]     e.g. 007 012; default: every level
set -euo pipefail
cd "$(dirname "$0")/.."
build=./build/default/tools
out=docs/levels
mkdir -p "$out"
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
  for f in assets/levels/level_*.json; do n=${f##*_}; levels+=("${n%.json}"); done
fi
squeeze() {
  if command -v pngquant >/dev/null; then pngquant --quality 55-80 --speed 1 -f -o "$1" "$1"; fi
  if command -v optipng >/dev/null; then optipng -quiet -o5 "$1"; fi
}
for n in "${levels[@]}"; do
  png="$out/level_$n.png"
  "$build/carpark_levels_preview" "assets/levels/level_$n.json" --size 180x320 --out "$png" \
    >/dev/null 2>&1 || { echo "level $n: no picture" >&2; exit 2; }
  squeeze "$png"
done
if [ $# -eq 0 ]; then
  "$build/carpark_levels" curve --all --out "$out/curve.png" --json "$out/curve.json" >/dev/null 2>&1
  squeeze "$out/curve.png"
fi
du -ch "$out"/*.png | tail -1
