#!/usr/bin/env bash
# Explore mode in a real window under Xvfb with a window manager, tried as a player would,
# the game running in real time on fresh documents in level 2-1: a click on the explore tab
# below the pause button stops the level under a light mask with the hint in the middle and
# hides the pause and bomb buttons; a mouse drag pans the view, held arrow keys pan it
# further; Backspace leaves, the controls come back and the view is where play left it.
# Screenshots are kept in <build>/artifacts/explore/.
# Usage: explore.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
  [ -f "$build/data/level/level_2-1.dat" ] || { echo "FAIL: no level 2-1 in $build/data"; exit 1; }
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/explore"
mkdir -p "$art"

log=$work/explore.log
start_game "Load next level: 2-1" --windowed --device "documents=$work/docs" --level 2-1 --log-level info
sleep 1.5

# The ground's strip of earth: the backdrop's clouds drift on during explore mode, the level's
# ground moves only with the view.
# Alike: at least 85 % of the strip's points the same (the strip may show a pit, and the
# clouds behind it).
ground() {
  local x y pts=() same
  for ((y = 630; y <= 660; y += 6)); do for ((x = 0; x <= 1023; x += 8)); do pts+=("$x" "$y"); done; done
  same=$(paste -d'|' <(probe "$1" "${pts[@]}") <(probe "$2" "${pts[@]}") | awk -F'|' '$1 == $2' | wc -l)
  [ $((same * 100)) -ge $((${#pts[@]} / 2 * 85)) ]
}
# The sky at a few points away from the controls and the hint: sum of r + g + b.
sky() { echo $(($(light "$1" 150 330) + $(light "$1" 880 330) + $(light "$1" 150 620))); }

shot play
pause_shown play.png && pass "play: the pause button" || flunk "play: no pause button"
# The explore tab on the right edge, below the pause button (96 x 80 at 928, 110).
xdotool mousemove --window "$window" 980 150
sleep 0.1
xdotool click 1
wait_count "Explore mode: on" 1 30 && pass "the click entered explore mode" ||
  flunk "the click did not enter explore mode"
sleep 0.8  # the lever swings in 0.3 s
shot explore
pause_shown explore.png && flunk "explore: the pause button shows" || pass "explore: the pause button is hidden"
[ "$(sky explore.png)" -lt "$(sky play.png)" ] && pass "explore: the level is dimmed" ||
  flunk "explore: the level is not dimmed"
sleep 0.6
shot explore_later
ground explore.png explore_later.png && pass "explore: the level stands still" ||
  flunk "explore: the level moves"

# A mouse drag from the lower left towards the upper right pans the view the other way.
xdotool mousemove --window "$window" 200 600
sleep 0.1
xdotool mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove --window "$window" $((200 + step * 20)) $((600 - step * 10))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
shot dragged
ground explore_later.png dragged.png && flunk "drag: the view did not move" ||
  pass "drag: the view moved"
# Arrow keys held: the view moves on while they are down, and stops when they are let go.
xdotool keydown --window "$window" Right
sleep 1.2
xdotool keyup --window "$window" Right
sleep 0.2
shot keys
ground dragged.png keys.png && flunk "keys: the view did not move" ||
  pass "keys: the view moved"
# Released, it stops: two shots alike (a loaded machine may take the release late).
stopped=1
for i in $(seq 8); do
  sleep 0.3
  shot keys_later
  ground keys.png keys_later.png && { stopped=0; break; }
  cp "$work/keys_later.png" "$work/keys.png"
done
[ $stopped -eq 0 ] && pass "keys: released, it stops" || flunk "keys: it goes on after the release"

# Backspace leaves: play goes on at once, the controls return after the lever.
xdotool key --window "$window" BackSpace
wait_count "Explore mode: off" 1 30 && pass "Backspace left explore mode" ||
  flunk "Backspace did not leave explore mode"
sleep 0.8
shot back
pause_shown back.png && pass "back: the pause button again" || flunk "back: no pause button"
[ "$(sky back.png)" -gt "$(sky explore.png)" ] && pass "back: the mask is gone" ||
  flunk "back: still dimmed"
same_region keys_later.png back.png 0 250 1023 700 && flunk "back: still the panned view" ||
  pass "back: the view follows the hero again"
sleep 0.5
shot back_later
ground back.png back_later.png && flunk "back: the level stands still" ||
  pass "back: the level runs"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
