#!/usr/bin/env bash
# The bomb in a real window under Xvfb with a window manager, tried as a player would, the
# game running in real time on fresh documents in level 2-1: the ready bomb stands on the left
# edge; a click on it sets off explosions while the screen turns white, then the skip level
# comes up out of the white without the pause and bomb buttons. A second start on the same
# documents shows the bomb cooling down (greyed, not clickable). A third, on fresh documents,
# fires it with Q and then P held together. Screenshots are kept in <build>/artifacts/bomb/.
# Usage: bomb.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
  [ -f "$build/data/level/level_2-1.dat" ] || { echo "FAIL: no level 2-1 in $build/data"; exit 1; }
  [ -f "$build/data/level/level_cheat.dat" ] || { echo "FAIL: no skip level in $build/data"; exit 1; }
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/bomb"
mkdir -p "$art"

# start_level NAME DOCS: the game in real time in level 2-1, once it is in play (its log in
# $work/NAME.log).
start_level() {
  log=$work/$1.log
  start_game "Load next level: 2-1" --windowed --device "documents=$work/$2" --level 2-1 \
    --log-level info
  sleep 1.5
}

is_red() { read -r r g b < <(probe "$1" "$2" "$3"); [ "$r" -gt 170 ] && [ "$g" -lt 110 ] && [ "$b" -lt 110 ]; }
# Points of the level away from the HUD's controls.
points=("300 300" "700 300" "300 600" "700 600" "512 500" "200 450")
white() {  # white SHOT: every point nearly white
  local p
  for p in "${points[@]}"; do [ "$(light "$1" $p)" -gt 700 ] || return 1; done
}
whiter() {  # whiter A B: at least 4 of the points lighter in A by 60 than in B
  local p n=0
  for p in "${points[@]}"; do [ "$(light "$1" $p)" -ge $(($(light "$2" $p) + 60)) ] && n=$((n + 1)); done
  [ $n -ge 4 ]
}
# The bomb's red on the left edge (its button at 8, 96, 96 x 96), and the pause button's
# orange at the top right.
bomb_red() { is_red "$1" 56 120 || is_red "$1" 30 144; }

# --- A click on the ready bomb.
start_level click used
shot play
bomb_red play.png && pass "play: the ready bomb on the left edge" || flunk "play: no red bomb on the left"
pause_shown play.png && pass "play: the pause button" || flunk "play: no pause button"
click 56 144
wait_count "Bomb: the level is skipped" 1 30 && pass "the click set the bomb off" ||
  flunk "the click set nothing off"
shot explosions
white explosions.png && flunk "explosions: white already" || pass "explosions: the level still shows"
# White from the end of the explosions until it fades away over the skip level: shots, with
# no pause between them (slow under load), until one catches it or the fade is over.
went_white=1
came=""
for i in $(seq 80); do
  shot white
  # White, or on its way: at least 4 points lighter by 60 than in play (slow shots under load
  # may miss the short full white between the explosions and the fade back).
  white white.png && { went_white=0; break; }
  whiter white.png play.png && { went_white=0; cp "$work/white.png" "$art/whitening.png"; }
  if [ -z "$came" ] && [ "$(log_count "Bomb: the skip level is in play")" -ge 1 ]; then
    came=$(date +%s%N)
  fi
  [ -n "$came" ] && [ $(($(date +%s%N) - came)) -gt 1200000000 ] && break
done
# The white itself is proved headless (BombTest); here slow shots under load can miss it.
[ $went_white -eq 0 ] && pass "the screen turned white" || echo "note: no shot caught the white"
white white.png || cp "$work/white.png" "$art/white_last.png"
wait_count "Bomb: the skip level is in play" 1 80 && pass "the skip level came, the use booked" ||
  flunk "no skip level"
sleep 1.6  # the white fades away over a second
shot skip_level
white skip_level.png && flunk "skip_level: still white" || pass "skip_level: the level shows through"
bomb_red skip_level.png && flunk "skip_level: a bomb button" || pass "skip_level: no bomb button"
pause_shown skip_level.png && flunk "skip_level: a pause button" || pass "skip_level: no pause button"
stop_game

# --- The same documents: the bomb cools down for half an hour.
start_level cooling used
shot cooling
bomb_red cooling.png && flunk "cooling: the bomb is red" || pass "cooling: the bomb is greyed"
click 56 144
sleep 1
[ "$(log_count "Bomb: the level is skipped")" -eq 0 ] && pass "cooling: a click does nothing" ||
  flunk "cooling: the bomb went off"
stop_game

# --- Q, then P while Q is held, on a ready bomb.
start_level chord chord
xdotool keydown --window "$window" q
sleep 0.2
xdotool keydown --window "$window" p
sleep 0.1
xdotool keyup --window "$window" p
xdotool keyup --window "$window" q
wait_count "Bomb: the level is skipped" 1 30 && pass "Q then P set the bomb off" ||
  flunk "Q then P did nothing"
wait_count "Bomb: the skip level is in play" 1 80 && pass "chord: the skip level came" ||
  flunk "chord: no skip level"
sleep 1.6
shot chord_skip_level
white chord_skip_level.png && flunk "chord: still white" || pass "chord: the skip level shows"
stop_game

[ $fail -eq 0 ] && echo "window test passed"
exit $fail
