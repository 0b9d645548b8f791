#!/usr/bin/env bash
# Draws a scene with an animated sprite, a tiled sprite, English and Chinese text and
# particles in a real window under Xvfb, and checks colours of the screenshot.
# Usage: draw_scene.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/window_test.bash" "$2" draw_scene

xvfb-run -a -s "-screen 0 800x600x24" "$build/draw_scene" "$work/data" "$work/shot.png" >"$work/boxes.txt"
fail=0
mkdir -p "$build/artifacts" && cp "$work/shot.png" "$build/artifacts/draw_scene.png"
probe() { "$build/png_probe" "$work/shot.png" "$@"; }
expect() {  # expect X Y "R G B" what
  local got
  got=$(probe "$1" "$2")
  if [ "$got" != "$3" ]; then echo "FAIL $4: ($1, $2) is $got, expected $3"; fail=1; else echo "ok   $4"; fi
}

expect 100 100 "0 255 0" "animated sprite shows its second frame after 45 steps"
expect 75 100 "0 0 0" "nothing left of the animated sprite"
expect 205 100 "255 0 0" "tiled sprite: first band red"
expect 215 100 "0 0 255" "tiled sprite: second band blue"
expect 305 100 "255 0 0" "tiled sprite: the cut last copy is its red part"
expect 315 100 "0 0 0" "tiled sprite ends at its draw width"

# Counts the points of a 40 x 8 grid over a box that have a colour close to the given one.
count_in_box() {  # x y w h r g b
  local pts=() i j
  for ((j = 0; j < 8; j++)); do
    for ((i = 0; i < 40; i++)); do pts+=($(($1 + i * $3 / 40)) $(($2 + j * $4 / 8))); done
  done
  probe "${pts[@]}" | awk -v r="$5" -v g="$6" -v b="$7" \
    'function d(a, c) { return a > c ? a - c : c - a } d($1, r) < 90 && d($2, g) < 90 && d($3, b) < 90 { n++ } END { print n + 0 }'
}
check_count() {  # what minimum count
  if [ "$3" -lt "$2" ]; then echo "FAIL $1: only $3 points"; fail=1; else echo "ok   $1 ($3 points)"; fi
}

read -r _ ex ey ew eh < <(grep english "$work/boxes.txt")
read -r _ cx cy cw ch < <(grep chinese "$work/boxes.txt")
[ "$ew" -gt 100 ] || { echo "FAIL English text measured $ew wide"; fail=1; }
[ "$cw" -gt 80 ] || { echo "FAIL Chinese text measured $cw wide"; fail=1; }
check_count "English text is drawn in white" 20 "$(count_in_box "$ex" "$ey" "$ew" "$eh" 255 255 255)"
check_count "Chinese text is drawn in yellow" 20 "$(count_in_box "$cx" "$cy" "$cw" "$ch" 255 255 0)"
check_count "particles fill their box" 60 "$(count_in_box 405 65 150 70 255 255 255)"
expect 600 100 "0 0 0" "no particle outside the emitter's box"
expect 40 450 "0 0 0" "background below the text"
exit $fail
