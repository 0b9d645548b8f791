#!/usr/bin/env bash
# The tutorial cards in a real window under Xvfb with a window manager, tried as a new
# player would, the game running in real time on fresh documents. Level 1-1 with its tour:
# card 1 stands over the dimmed level and the level waits; Space dismisses it, the tour
# starts, a click ends it and the hero walks; RESTART from the pause menu shows no card. In
# Chinese, level 1-3's card closes by its close button. The title's Help drops the gallery
# in; a drag and the arrow keys page it; Backspace leaves it; the gallery in Chinese.
# Screenshots are kept in <build>/artifacts/cards/.
# Usage: cards.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
  [ -f "$build/data/level/level_1-3.dat" ] || { echo "FAIL: no level 1-3 in $build/data"; exit 1; }
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/cards"
rm -rf "$art" && mkdir -p "$art"

# start_run NAME WAIT ARGS...: the game in real time on documents of its own, once its log
# ($work/NAME.log) holds WAIT.
start_run() {
  log=$work/$1.log
  start_game "$2" --windowed --device "documents=$work/$1" --log-level info "${@:3}"
  sleep 1
}

drag() {  # drag X0 X1 Y: a press, a slow move and a release
  local x
  xdotool mousemove --window "$window" "$1" "$3"
  xdotool mousedown 1
  for ((x = $1; x != $2; x += ($2 > $1 ? 20 : -20))); do
    xdotool mousemove --window "$window" "$x" "$3"
    sleep 0.02
  done
  xdotool mouseup 1
}
# The sky beside the card: dark under the mask, lit without it.
sky_points=("60 120" "990 300" "512 110")
dimmed() {
  local p
  for p in "${sky_points[@]}"; do [ "$(light "$1" $p)" -lt 260 ] || return 1; done
}
bright() {
  local p
  for p in "${sky_points[@]}"; do [ "$(light "$1" $p)" -gt 400 ] || return 1; done
}
# The card's frame (cream) left of its picture. In the gallery, the left part of the middle
# card's picture (away from its animated finger) tells which card stands there.
card() { [ "$(light "$1" 205 400)" -gt 600 ]; }

# --- Level 1-1 on a fresh save, entered with its tour.
start_run en "Tutorial card 1 open" --level 1-1 --tour
shot card
card card.png && dimmed card.png && pass "card 1 over the dimmed level" || flunk "no card over a dimmed level"
sleep 1
shot card_later
# The hero waits at his spawn point (the backdrop's windmills and the coins turn on).
same_region card.png card_later.png 110 520 230 620 && pass "the hero waits behind the card" ||
  flunk "the hero moved behind the card"
press space
wait_count "Tutorial card 1 dismissed" 1 && pass "Space dismissed the card" || flunk "Space did not dismiss the card"
sleep 0.5
shot tour
card tour.png && flunk "tour: the card is still there" || pass "tour: the card is gone"
bright tour.png && pass "tour: the level is lit" || flunk "tour: the level is still dim"
taps=$(log_count "GameArbiter.quop$")
click 500 300
wait_count "GameArbiter.quop$" $((taps + 1)) && pass "a click ended the tour" || flunk "the click did not reach the level"
sleep 0.3
shot play
sleep 0.5
shot play_later
same_region play.png play_later.png 0 80 1023 560 && flunk "the level stands still after the tour" ||
  pass "the hero walks"
# RESTART (focused when the pause menu opens): the level again, without its card.
loads=$(log_count "Load next level: 1-1")
press l
wait_count "Pause menu: open" 1 && sleep 0.6 && press Return
wait_count "Load next level: 1-1" $((loads + 1)) 100 && pass "RESTART: level 1-1 again" || flunk "RESTART: no second 1-1"
sleep 1.5
shot restart
[ "$(log_count "Tutorial card 1 open")" -eq 1 ] && pass "restart: no card" || flunk "restart: the card showed again"
card restart.png && flunk "restart.png: a card" || pass "restart.png: the level without a card"
stop_game

# --- Level 1-3 in Chinese: the holding finger's Chinese variant; the close button.
start_run zh "Tutorial card 3 open" --level 1-3 --tour --device language=zh-Hans
shot card_zh
card card_zh.png && dimmed card_zh.png && pass "card 3 in Chinese" || flunk "no card 3 in Chinese"
click 812 184
wait_count "Tutorial card 3 dismissed" 1 && pass "the close button dismissed the card" ||
  flunk "the close button did not dismiss the card"
stop_game

# --- The title's help gallery, as a new player finds it: the gear, then Help.
gallery() {  # gallery NAME ARGS...: the title, then its help gallery
  start_run "$1" "Title: entered" "${@:2}"
  sleep 1
  click 94 78
  sleep 0.8
  click 172 72
  wait_count "Help gallery: in" 1 && sleep 1
}
gallery help
shot gallery
light_card=$(light gallery.png 400 280)
[ "$light_card" -gt 300 ] && pass "the gallery shows a card in the middle" || flunk "no card in the middle ($light_card)"
drag 800 300 400
sleep 1
shot dragged
same_region gallery.png dragged.png 330 250 450 450 && flunk "the drag did not move the cards" ||
  pass "the drag moved the cards"
drag 300 800 400
sleep 1
shot dragged_back
same_region gallery.png dragged_back.png 330 250 450 450 && pass "a drag back shows card 1 again" ||
  flunk "the drag back did not come back to card 1"
press Right
wait_count "Help gallery: card 2" 1 && pass "Right pages to card 2" || flunk "Right did not page"
sleep 0.8
shot paged
same_region gallery.png paged.png 330 250 450 450 && flunk "Right moved nothing" || pass "Right moved the strip"
press Left
press Left  # at card 1: nothing
sleep 0.8
[ "$(log_count "Help gallery: card")" -eq 2 ] && pass "Left to card 1, then nothing at the end" ||
  flunk "Left at card 1 did something"
press BackSpace
wait_count "Help gallery: out" 1 && pass "Backspace left the gallery" || flunk "Backspace did not leave"
sleep 1.2
shot back
same_region back.png gallery.png 330 250 450 450 && flunk "back: the cards are still there" ||
  pass "back: the title again"
stop_game

gallery help_zh --device language=zh-Hans
shot gallery_zh
same_region gallery.png gallery_zh.png 0 620 260 767 && flunk "BACK reads the same in Chinese" ||
  pass "BACK in Chinese"
stop_game

[ $fail -eq 0 ] && echo "window test passed"
exit $fail
