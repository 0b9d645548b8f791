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

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "${@:2}"; }
art="$build/artifacts/credits"
rm -rf "$art" && mkdir -p "$art"

wait_log() {  # wait_log TEXT [TENTHS] [COUNT]: true once the log holds the text COUNT times
  for _ in $(seq "${2:-150}"); do
    [ "$(grep -c "$1" "$work/log" 2>/dev/null)" -ge "${3:-1}" ] && return 0
    sleep 0.1
  done
  return 1
}
shot() {  # shot NAME: the window as it shows now, kept as an artifact
  import -window "$window" "$work/$1.png"
  cp "$work/$1.png" "$art/$1.png"
}
click() {  # click X Y (window coordinates)
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
# Whether a point within 24 pixels of (x, y) has the colour named.
near() {  # near SHOT X Y COLOUR
  local dx dy r g b
  for ((dy = -24; dy <= 24; dy += 6)); do
    for ((dx = -24; dx <= 24; dx += 6)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        sky) [ "$b" -gt 200 ] && [ "$r" -lt 120 ] && return 0 ;;
        dusk) [ "$r" -gt 200 ] && [ "$g" -gt 100 ] && [ "$b" -lt 140 ] && [ $((r - b)) -gt 90 ] && return 0 ;;
        orange) [ "$r" -gt 220 ] && [ "$g" -gt 120 ] && [ "$g" -lt 200 ] && [ "$b" -lt 90 ] && return 0 ;;
        white) [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ] && return 0 ;;
        apple) [ "$r" -gt 180 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && return 0 ;;
      esac
    done
  done
  return 1
}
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

"$quop" --windowed --device "documents=$work/d1" --log-level info >"$work/log" 2>&1 &
pid=$!
window=""
if wait_log "Title: entered" 300; then
  for _ in $(seq 50); do
    window=$(xdotool search --name '^quop$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
fi
if [ -z "$window" ]; then
  echo "FAIL: the title did not come up"
  tail -20 "$work/log"
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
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
near roll.png 512 40 sky && pass "the first background's blue sky" || flunk "no blue sky at the top"
near roll.png 150 697 orange && pass "the Back button at the bottom left" || flunk "no Back button"
near roll.png 980 755 white && pass "the version in the bottom right corner" || flunk "no version label"
near roll.png 885 180 apple && pass "the red apple at the hold switch" || flunk "no red apple at the switch"

# Left to play: the first cross-fade comes 32.5 s after the build.
wait_log "background 2 fades in" 400 && pass "the second background fades in" || flunk "no cross-fade"
sleep 1
shot crossfaded
near crossfaded.png 512 40 dusk && pass "the second background's evening sky" ||
  flunk "no evening sky after the cross-fade"
n=$(strip crossfaded.png)
[ "$n" -ge 60 ] && pass "the strip still spans the top ($n of 64 points)" || flunk "strip: $n of 64"

click 150 697
wait_log "Credits: Back" 50 && pass "a click on Back ends the credits" || flunk "Back did nothing"
wait_log "Title: entered" 300 2 && pass "the title comes back" || flunk "no title after Back"
sleep 1.5
shot back
same title.png back.png 512 170 && pass "the title's logo as before" || flunk "the logo differs after Back"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ $fail -eq 0 ] && echo "credits window test passed" || grep -a "Credits\|Title" "$work/log"
exit $fail
