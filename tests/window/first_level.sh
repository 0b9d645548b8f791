#!/usr/bin/env bash
# Level 1-1 from the data tree in a real window under Xvfb, at three moments: the camera
# tour's start (the hero's figure at the spawn point), the jump over the spiked gap from its
# recorded solution, and the walk up to the goal. Each shot shows the level on the episode's
# backdrop with the hero; the shots are kept in <build>/artifacts/first_level/.
# Usage: first_level.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
quop=$1
source "$(dirname "$0")/window_test.bash" "$2"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$build/data/level/level_1-1.dat" ] || { echo "no level 1-1 in $build/data"; exit 1; }
taps=$(grep -v '^#' "$source_dir/content/levels/1-1.taps" | tr -d ' \n')

run() {  # run SHOT ARGS...
  local shot=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24" "$quop" --windowed --device "documents=$work/docs" \
    --level 1-1 --log-level warning --screenshot "$work/$shot" "$@" >/dev/null
}
# Documents where card 1 is seen, as after a first visit: a headless clear with the tour, the
# card dismissed by the first tap and the tour ended by the second.
seen_taps=$(echo "$taps" | tr ',' '\n' | awk -F: '{ printf "%s%d", (NR > 1 ? "," : ""), $1 + 2; if (NF == 2) printf ":%d", $2 + 2 }')
"$quop" --headless --device "documents=$work/docs" --level 1-1 --tour --log-level warning \
  --taps "1,2,$seen_taps" --until clear >/dev/null
run tour.png --tour --until steps:20
run jump.png --taps "$taps" --until steps:271
run goal.png --taps "$taps" --until steps:559
mkdir -p "$build/artifacts/first_level"
cp "$work"/tour.png "$work"/jump.png "$work"/goal.png "$build/artifacts/first_level/"

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
# Whether a pixel near (x, y) has the colour the test names: "hero" is the blue of his
# shirt, "girl" the skin of the girl at the goal, "grass" the green of the ground's top.
near() {  # near SHOT X Y COLOUR
  local dx dy r g b
  for ((dy = -24; dy <= 24; dy += 6)); do
    for ((dx = -24; dx <= 24; dx += 6)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        hero) [ "$b" -gt 150 ] && [ $((b - r)) -gt 100 ] && [ $((b - g)) -gt 50 ] && return 0 ;;
        girl) [ "$r" -gt 220 ] && [ "$g" -gt 180 ] && [ "$b" -gt 140 ] && [ "$b" -lt 200 ] && return 0 ;;
        grass) [ "$g" -gt 150 ] && [ $((g - r)) -gt 60 ] && [ $((g - b)) -gt 60 ] && return 0 ;;
      esac
    done
  done
  return 1
}
for shot in tour.png jump.png goal.png; do
  n=$(drawn $shot)
  [ "$n" -ge 120 ] && pass "$shot: $n of 130 points drawn" || flunk "$shot: only $n of 130 points drawn"
  # Episode 1's sky at the top of the view, left of the HUD's banner and star slot.
  read -r r g b < <(probe $shot 150 40)
  [ "$b" -gt 200 ] && [ "$b" -gt "$r" ] && pass "$shot: the sky ($r $g $b)" || flunk "$shot: no sky at the top ($r $g $b)"
  near $shot 512 615 grass && pass "$shot: the ground" || flunk "$shot: no ground across the view"
done
# The hero: his figure at the spawn point during the tour, in the air over the gap, walking
# up to the girl at the goal.
near tour.png 165 575 hero && pass "tour.png: the hero's figure at the start" || flunk "tour.png: no hero at the start"
near jump.png 300 455 hero && pass "jump.png: the hero in the jump" || flunk "jump.png: no hero in the air"
near goal.png 752 570 hero && pass "goal.png: the hero near the goal" || flunk "goal.png: no hero near the goal"
near goal.png 870 570 girl && pass "goal.png: the girl at the goal" || flunk "goal.png: no girl at the goal"
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
