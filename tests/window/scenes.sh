#!/usr/bin/env bash
# The title scenes as the title screen builds them (the phones' at 960 x 640 with the boy in
# the scene itself, everyone else's at 1024 x 768 with the boy and the grass corners added)
# and the four credits backgrounds between the credits' masks, each in a real window under
# Xvfb; the screenshots are kept in <build>/artifacts/scenes/.
# Usage: scenes.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/window_test.bash" "$2" scene_shots
for s in title title_1024 credits_1 credits_2 credits_3 credits_4; do
  [ -f "$build/data/level/$s.dat" ] || { echo "FAIL no $s.dat in $build/data/level"; exit 1; }
done

# One X server for the six windows.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  for s in title_1024 title credits_1 credits_2 credits_3 credits_4; do
    "$1/scene_shots" "$1/data" "$s" "$2/$s.png" 2>"$2/$s.log" || { echo "$s"; exit 1; }
  done' _ "$build" "$work" >"$work/failed.txt" ||
  { s=$(cat "$work/failed.txt"); echo "FAIL scene_shots $s: $(tail -3 "$work/$s.log")"; exit 1; }
shots="$build/artifacts/scenes"
rm -rf "$shots" && mkdir -p "$shots" && cp "$work"/*.png "$shots/"

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
# Whether a point near (x, y) has the colour named: the blue of the boy's shirt, the yellow of
# the sun, the cream of the windmill's tower, grass green.
near() {  # near SHOT X Y COLOUR
  local dx dy r g b
  for ((dy = -24; dy <= 24; dy += 6)); do
    for ((dx = -24; dx <= 24; dx += 6)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        boy) [ "$b" -gt 150 ] && [ $((b - r)) -gt 100 ] && [ $((b - g)) -gt 50 ] && return 0 ;;
        sun) [ "$r" -gt 230 ] && [ "$g" -gt 220 ] && [ "$b" -lt 200 ] && return 0 ;;
        tower) [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 160 ] && [ "$r" -ge "$b" ] && return 0 ;;
        grass) [ "$g" -gt 120 ] && [ $((g - r)) -gt 40 ] && [ $((g - b)) -gt 40 ] && return 0 ;;
      esac
    done
  done
  return 1
}
# The points of a grid of 80 over a W x H view that are not black, and all of them.
covered() {  # covered SHOT W H
  local n=0 all=0 x y
  for ((y = 40; y < $3; y += 80)); do
    for ((x = 40; x < $2; x += 80)); do
      all=$((all + 1))
      [ "$(probe "$1" $x $y)" != "0 0 0" ] && n=$((n + 1))
    done
  done
  echo $n $all
}

# The titles: the backdrop covers the view, sky above, the sun and the windmill to the right,
# the boy with his guitar to the lower left, grass in both bottom corners.
check_title() {  # check_title SHOT W H SUN_X SUN_Y TOWER_X TOWER_Y BOY_X BOY_Y
  local shot=$1 w=$2 h=$3 n all
  read -r n all < <(covered "$shot" "$w" "$h")
  [ "$n" -eq "$all" ] && pass "$shot: the view is covered" || flunk "$shot: $n of $all points drawn"
  read -r r g b < <(probe "$shot" $((w / 2)) 30)
  [ "$b" -gt 200 ] && [ "$b" -gt "$r" ] && pass "$shot: sky ($r $g $b)" || flunk "$shot: no sky ($r $g $b)"
  near "$shot" "$4" "$5" sun && pass "$shot: the sun" || flunk "$shot: no sun at ($4, $5)"
  near "$shot" "$6" "$7" tower && pass "$shot: the windmill" || flunk "$shot: no windmill at ($6, $7)"
  near "$shot" "$8" "$9" boy && pass "$shot: the boy" || flunk "$shot: no boy at ($8, $9)"
  near "$shot" 30 $((h - 30)) grass && near "$shot" $((w - 30)) $((h - 30)) grass \
    && pass "$shot: grass in the bottom corners" || flunk "$shot: no grass in a bottom corner"
}
check_title title_1024.png 1024 768 860 128 800 380 350 620
check_title title.png 960 640 800 106 740 320 292 517

# The credits: the strip along the top, the frame under it, black below.
for k in 1 2 3 4; do
  shot=credits_$k.png
  holes=0
  for ((x = 20; x < 1024; x += 60)); do
    for y in 20 100 180; do [ "$(probe $shot $x $y)" = "0 0 0" ] && holes=$((holes + 1)); done
  done
  [ $holes -eq 0 ] && pass "$shot: the strip runs across the top" || flunk "$shot: $holes holes in the strip"
  read -r r g b < <(probe $shot 512 400)
  [ $((r + g + b)) -lt 60 ] && pass "$shot: dark below the strip" || flunk "$shot: ($r $g $b) below the strip"
done
[ $fail -eq 0 ] && echo "scenes window test passed"
exit $fail
