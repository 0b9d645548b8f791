#!/usr/bin/env bash
# The first world's intro in a real window under Xvfb, tried as a new player would, on a
# fresh save: Enter on the title starts the intro; a screenshot mid-show, one after a key
# press (the show's last picture at once), and the next key into level 1-1 with its HUD and
# camera tour. Then full screen on a 16:9 display: a click in the far bottom-right corner
# ends the show and one in the far top-left corner leaves it.
# Screenshots are kept in <build>/artifacts/intros/.
# Usage: intros.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ] && [ -z "${INTROS_PHASE:-}" ]; then
  # Each phase under its own X server: a 1280 x 1024 one for the window, a 16:9 one for
  # full screen.
  INTROS_PHASE=window bash "$0" "$1" "$2" || exit 1
  INTROS_PHASE=wide QUOP_XVFB_SCREEN=1920x1080x24 bash "$0" "$1" "$2"
  exit
fi
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/intros"
mkdir -p "$art"

# start DOCS [ARGS...]: the game on a fresh documents folder, up to the title at rest.
start() {
  local docs=$1
  shift
  start_game "Title: entered" --device "documents=$work/$docs" --log-level info "$@"
  sleep 1.5
}
# The points of a 16 x 12 grid over the window that are not black.
lit() {  # lit SHOT WIDTH HEIGHT
  local n=0 x y
  for ((y = $3 / 24; y < $3; y += $3 / 12)); do
    for ((x = $2 / 32; x < $2; x += $2 / 16)); do
      [ "$("$build/png_probe" "$work/$1" $x $y)" != "0 0 0" ] && n=$((n + 1))
    done
  done
  echo $n
}

if [ "$INTROS_PHASE" = window ]; then
  start d1 --windowed
  press Return
  wait_log "Cutscene: cutscene_1 entered" && pass "Enter on a fresh save starts the first intro" ||
    flunk "no intro after Enter"
  sleep 3
  shot mid_show
  # The pictures are looked at afterwards: the show lasts only about ten seconds.
  press space
  sleep 0.5
  shot show_ended
  wait_log "ends its show at a press" 20 && ! grep -q "Load next level" "$work/log" &&
    pass "the first key ends the show and stays in the intro" || flunk "the first key left the intro"
  mid=$(lit mid_show.png 1024 768)
  ended=$(lit show_ended.png 1024 768)
  [ "$ended" -gt "$mid" ] && pass "the last picture at once ($mid, then $ended of 192 points lit)" ||
    flunk "the key press did not show the last picture ($mid, then $ended of 192 points lit)"
  press space
  wait_log "Load next level: 1-1" && pass "the next key starts level 1-1" || flunk "no level 1-1"
  sleep 4
  shot level
  [ "$(lit level.png 1024 768)" -ge 150 ] && pass "the level is on screen" || flunk "no level on screen"
  stop_game
else
  start d2 --fullscreen
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$size" = "1920x1080" ] && pass "full screen 16:9 ($size)" || flunk "the window is $size"
  press Return
  wait_log "Cutscene: cutscene_1 entered" || flunk "no intro after Enter"
  sleep 1
  click 1917 1077
  sleep 0.5
  shot wide_ended
  wait_log "ends its show at a press" 20 && pass "a click in the far bottom-right corner ends the show" ||
    flunk "the corner click did not end the show"
  click 2 2
  wait_log "Load next level: 1-1" && pass "a click in the other far corner starts level 1-1" ||
    flunk "the corner click did not leave the intro"
  stop_game
fi

[ $fail -eq 0 ] && echo "intros window test ($INTROS_PHASE) passed" || grep -a "Cutscene\|Title\|Load next" "$work/log"
exit $fail
