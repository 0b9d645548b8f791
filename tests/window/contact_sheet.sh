#!/usr/bin/env bash
# Shows every picture of the data tree frame by frame, and the episodes' backdrops, in a real
# window under Xvfb; keeps the screenshots in <build>/artifacts/contact_sheet/ and checks
# colours of them.
# Usage: contact_sheet.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/window_test.bash" "$2" contact_sheet
[ -d "$build/data/gfx" ] || { echo "no data tree in $build/data"; exit 1; }

xvfb-run -a -s "-screen 0 1600x1200x24" "$build/contact_sheet" "$build/data" "$work" >"$work/report.txt"
art="$build/artifacts/contact_sheet"
rm -rf "$art" && mkdir -p "$art" && cp "$work"/*.png "$work/contact_sheet.txt" "$art/"
fail=0
if grep -q '^placeholder' "$work/report.txt"; then
  echo "FAIL pictures that could not be loaded:"; grep '^placeholder' "$work/report.txt"; fail=1
fi
pages=$(awk '/^pages/ {print $2}' "$work/report.txt")
[ "${pages:-0}" -gt 1 ] || { echo "FAIL only ${pages:-0} contact sheets"; fail=1; }

# Counts the points of a 32 x 32 grid over a box that lie near a colour.
count_in_box() {  # file x y w h r g b
  local f=$1 pts=() i j
  for ((j = 0; j < 32; j++)); do
    for ((i = 0; i < 32; i++)); do pts+=($(($2 + i * $4 / 32)) $(($3 + j * $5 / 32))); done
  done
  "$build/png_probe" "$f" "${pts[@]}" | awk -v r="$6" -v g="$7" -v b="$8" \
    'function d(a, c) { return a > c ? a - c : c - a } d($1, r) < 60 && d($2, g) < 60 && d($3, b) < 60 { n++ } END { print n + 0 }'
}
expect_box() {  # name r g b minimum what
  local line x y w h page n
  line=$(grep "^box data/gfx/$1 " "$work/report.txt") || { echo "FAIL no box for $1"; fail=1; return; }
  read -r _ _ x y w h page <<<"$line"
  n=$(count_in_box "$work/$(printf 'contact_sheet_%02d.png' "$page")" "$x" "$y" "$w" "$h" "$2" "$3" "$4")
  if [ "$n" -lt "$5" ]; then echo "FAIL $6: $n points"; fail=1; else echo "ok   $6 ($n points)"; fi
}
expect_box Item/coin.yaml 255 201 60 100 "the coin is gold"
expect_box red_apple/walking.yaml 224 38 44 50 "the red apple is red"
expect_box platform_middle.yaml 108 194 74 80 "the ground has grass"
expect_box UI/ingame_pause.yaml 245 162 42 300 "the pause button is orange"
expect_box hero_0/walking.yaml 61 127 224 4 "the hero wears blue"

# Backdrops that show from their picture layers alone cover the whole 1024 x 768 view.
for f in "$work"/backdrop_*.png; do
  black=0
  while read -r r g b; do [ "$r $g $b" = "0 0 0" ] && black=$((black + 1)); done < <(
    "$build/png_probe" "$f" 2 2 1021 2 2 765 1021 765 512 384 512 2 512 765 2 384 1021 384)
  if [ $black -gt 0 ]; then echo "FAIL $(basename "$f") leaves $black of 9 points uncovered"; fail=1
  else echo "ok   $(basename "$f") covers the view"; fi
done
[ $fail -eq 0 ] && echo "contact sheet test passed ($pages sheets)"
exit $fail
