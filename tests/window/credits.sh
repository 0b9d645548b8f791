#!/usr/bin/env bash
# The credits in a real window under Xvfb, tried as a new player would, on a fresh save: on
# the title a click on the gear, then on Credits; a screenshot after about 3 s (the roll
# rising over the first background's strip, the Back button, the version), one just after
# the first cross-fade in a run left to play (the second background, the dancers risen), and
# a click on Back, which returns to the title's logo.
# Screenshots are kept in <build>/artifacts/credits/.
# Usage: credits.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/credits"
rm -rf "$art" && mkdir -p "$art"

# The colours that the probes look for within 24 pixels of a point (near SHOT X Y is_... 24).
is_sky() { [ "$3" -gt 200 ] && [ "$1" -lt 120 ]; }
is_dusk() { [ "$1" -gt 200 ] && [ "$2" -gt 100 ] && [ "$3" -lt 140 ] && [ $(($1 - $3)) -gt 90 ]; }
is_orange() { [ "$1" -gt 220 ] && [ "$2" -gt 120 ] && [ "$2" -lt 200 ] && [ "$3" -lt 90 ]; }
is_white() { [ "$1" -gt 220 ] && [ "$2" -gt 220 ] && [ "$3" -gt 220 ]; }
is_apple() { [ "$1" -gt 180 ] && [ "$2" -lt 80 ] && [ "$3" -lt 80 ]; }
# The points of a 16 x 4 grid over the strip at the top that are not black.
strip() {  # strip SHOT
  local n=0 x y
  for ((y = 20; y < 200; y += 45)); do
    for ((x = 32; x < 1024; x += 64)); do
      [ "$(probe "$1" $x $y)" != "0 0 0" ] && n=$((n + 1))
    done
  done
  echo $n
}
# Whether the box of 40 x 40 around (x, y) looks the same in two shots.
same() {  # same SHOT1 SHOT2 X Y
  local dx dy
  for ((dy = -20; dy <= 20; dy += 10)); do
    for ((dx = -20; dx <= 20; dx += 10)); do
      [ "$(probe "$1" $(($3 + dx)) $(($4 + dy)))" = "$(probe "$2" $(($3 + dx)) $(($4 + dy)))" ] || return 1
    done
  done
  return 0
}

start_game "Title: entered" --windowed --device "documents=$work/d1" --log-level info
sleep 1.5 # the logo's drop
shot title

# The title's gear fans the options out; Credits stands right of it.
click 94 78
sleep 1
click 256 72
wait_log "Credits: opening" 50 && pass "Credits on the title opens the credits" || flunk "Credits did nothing"
wait_log "Credits: entered" 200 && pass "the loader leads into the credits" || flunk "no credits after the loader"
sleep 3
shot roll
n=$(strip roll.png)
[ "$n" -ge 60 ] && pass "the background's strip spans the top ($n of 64 points)" || flunk "strip: $n of 64"
near roll.png 512 40 is_sky 24 && pass "the first background's blue sky" || flunk "no blue sky at the top"
near roll.png 150 697 is_orange 24 && pass "the Back button at the bottom left" || flunk "no Back button"
near roll.png 980 755 is_white 24 && pass "the version in the bottom right corner" || flunk "no version label"
near roll.png 885 180 is_apple 24 && pass "the red apple at the hold switch" || flunk "no red apple at the switch"

# Left to play: the first cross-fade comes 32.5 s after the build.
wait_log "background 2 fades in" 400 && pass "the second background fades in" || flunk "no cross-fade"
sleep 1
shot crossfaded
near crossfaded.png 512 40 is_dusk 24 && pass "the second background's evening sky" ||
  flunk "no evening sky after the cross-fade"
n=$(strip crossfaded.png)
[ "$n" -ge 60 ] && pass "the strip still spans the top ($n of 64 points)" || flunk "strip: $n of 64"

click 150 697
wait_log "Credits: Back" 50 && pass "a click on Back ends the credits" || flunk "Back did nothing"
wait_count "Title: entered" 2 300 && pass "the title comes back" || flunk "no title after Back"
sleep 1.5
shot back
same title.png back.png 512 170 && pass "the title's logo as before" || flunk "the logo differs after Back"

stop_game
[ $fail -eq 0 ] && echo "credits window test passed" || grep -a "Credits\|Title" "$work/log"
exit $fail
