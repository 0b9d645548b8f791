#!/usr/bin/env bash
# The road into level 1-1 and its HUD in a real window under Xvfb, on fresh documents: the
# loading bar part-way, the camera tour with the "LEVEL 1-1" banner and its tip (also in
# Chinese), the HUD in play with an arrow towards a star out of view, and a lit star icon.
# Then the game runs in real time and xdotool clicks the tap button and presses Space: the
# hero jumps each time. The shots are kept in <build>/artifacts/hud/.
# Usage: hud_play.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
quop=$1
source "$(dirname "$0")/window_test.bash" "$2"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$build/data/level/level_1-1.dat" ] || { echo "FAIL: no level 1-1 in $build/data"; exit 1; }
need_tools xdotool
taps=$(grep -v '^#' "$source_dir/content/levels/1-1.taps" | tr -d ' \n')

run() {  # run SHOT DOCS ARGS...
  local shot=$1 docs=$2
  shift 2
  xvfb-run -a -s "-screen 0 1280x1024x24" "$quop" --windowed --device "documents=$work/$docs" \
    --level 1-1 --log-level warning --screenshot "$work/$shot" "$@" >/dev/null
}
run loading.png d1 --tour --steps 9
# Fresh documents: level 1-1's first-time card comes first, and the first tap dismisses it.
run tour.png d2 --tour --taps 1 --steps 70
run tour_zh.png d3 --tour --taps 1 --steps 70 --device language=zh-Hans
run play.png d4 --tour --taps 1,60 --until steps:150
run lit.png d5 --taps "$taps" --until steps:300
mkdir -p "$build/artifacts/hud"
cp "$work"/*.png "$build/artifacts/hud/"

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
# Whether a pixel in the box around (x, y) matches: "red" the banner, "gold" a star or an
# arrow, "wood" the star slot, "orange" the pause button, "board" the tip board's blue.
near() {  # near SHOT X Y COLOUR [RADIUS]
  local rad=${5:-12} dx dy r g b
  for ((dy = -rad; dy <= rad; dy += 3)); do
    for ((dx = -rad; dx <= rad; dx += 3)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        red) [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] && return 0 ;;
        gold) [ "$r" -gt 200 ] && [ "$g" -gt 170 ] && [ "$b" -lt 120 ] && return 0 ;;
        wood) [ "$r" -gt 90 ] && [ "$r" -gt $((b + 40)) ] && [ "$g" -lt "$r" ] && [ "$b" -lt 90 ] && return 0 ;;
        orange) [ "$r" -gt 200 ] && [ "$g" -gt 80 ] && [ "$g" -lt 190 ] && [ "$b" -lt 90 ] && return 0 ;;
        board) [ "$b" -gt 80 ] && [ "$b" -gt $((r + 25)) ] && [ "$r" -lt 90 ] && return 0 ;;
      esac
    done
  done
  return 1
}
# While the bar loads the screen is mostly black, with the bar and its icon in the middle.
n=$(drawn loading.png)
[ "$n" -lt 40 ] && pass "loading.png: the loader's dark screen ($n points drawn)" || flunk "loading.png: $n points drawn, no loader"
for shot in tour.png tour_zh.png; do
  near $shot 512 27 red 20 && pass "$shot: the level banner at the top" || flunk "$shot: no banner at the top"
  near $shot 512 700 board 30 && pass "$shot: the tip board at the bottom" || flunk "$shot: no tip board"
  near $shot 968 34 orange 16 && flunk "$shot: the pause button shows during the tour" || pass "$shot: no pause button during the tour"
done
cmp -s "$work/tour.png" "$work/tour_zh.png" && flunk "the Chinese tour looks like the English one" || pass "the Chinese banner and tip differ"
near play.png 400 40 wood 10 && pass "play.png: the star slot" || flunk "play.png: no star slot"
near play.png 968 34 orange 16 && pass "play.png: the pause button" || flunk "play.png: no pause button"
near play.png 512 27 red 10 && flunk "play.png: the banner stayed" || pass "play.png: the banner is gone"
# Stars to the right of the view: an arrow on the right edge.
arrow=0
for ((y = 40; y < 740; y += 20)); do
  if near play.png 992 $y gold 10; then arrow=1; break; fi
done
[ $arrow -eq 1 ] && pass "play.png: an arrow on the right edge towards a star" || flunk "play.png: no arrow on the right edge"
near lit.png 432 42 gold 8 && pass "lit.png: the first star icon lit" || flunk "lit.png: the first icon is not lit"

# A level file that cannot be read: a run that is not scripted goes back to the title after
# one line about it.
echo "this is no level" >"$work/broken.dat"
"$quop" --headless --steps 120 --device "documents=$work/d6" --level-file "$work/broken.dat" \
  --log-level info >/dev/null 2>"$work/broken.log" || flunk "the broken level's run failed"
[ "$(grep -c "cannot be played; back to the title" "$work/broken.log")" -eq 1 ] &&
  pass "a broken level file: one line, back" || flunk "a broken level file: no single line"
grep -q "Title: entered" "$work/broken.log" && pass "then the title shows" ||
  flunk "no title after the broken file"

# In real time: the tap button, then Space; each makes him jump.
log=$work/live.log
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$1/tests/window/window_test.bash" --inside
  start_wm
  "$2" --windowed --device "documents=$3/live" --level 1-1 --log-level info 2>"$4" &
  game=$!
  window=""
  for i in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^quop" 2>/dev/null | tail -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window"; kill $game; exit 1; }
  for i in $(seq 100); do grep -q "Load next level: 1-1" "$4" && break; sleep 0.1; done
  sleep 1.5
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" 936 680 mousedown 1
  sleep 0.15
  xdotool mouseup 1
  echo "--- clicked" >>"$4.marks"
  sleep 1.2
  xdotool key --window "$window" space
  sleep 0.8
  kill $game
  wait $game 2>/dev/null || true
' _ "$source_dir" "$quop" "$work" "$log" || flunk "the live game did not run"
jumps=$(grep -c "playerControllerTapDown_walk" "$log" || true)
quops=$(grep -c "GameArbiter.quop$" "$log" || true)
[ "$quops" -eq 2 ] && pass "two taps reached the game (the button and Space)" || flunk "$quops taps reached the game, not 2"
[ "$jumps" -ge 2 ] && pass "he jumped on each tap ($jumps)" || flunk "he jumped $jumps times"
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
