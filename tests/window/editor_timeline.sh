#!/usr/bin/env bash
# The keyframe timeline in a real window under Xvfb, tried as a new designer would: a key
# placed from the palette, a keyframe animation added through the pane's plus button, the
# strip across the top; a key set at time 0, the cursor moved to time 20, the object dragged
# elsewhere and a second key set; then the time row scrubbed from 0 to 20 and back, the
# object following. Screenshots are kept in <build>/artifacts/editor/.
# Usage: editor_timeline.sh QUOP_BINARY BUILD_DIR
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

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "${@:2}"; }
art="$build/artifacts/editor"
mkdir -p "$art"

start_game "Physics is: " --windowed --editor --device "documents=$work/docs"
settle() { sleep 0.5; }
shot() {  # the window as it shows now, kept as an artifact
  settle
  import -window "$window" "$work/$1.png"
  cp "$work/$1.png" "$art/$1.png"
}
at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }
click() {  # click X Y [BUTTON]
  at "$1" "$2"
  xdotool mousedown "${3:-1}"
  sleep 0.1
  xdotool mouseup "${3:-1}"
  settle
}
# drag X0 Y0 X1 Y1: a left drag in small steps.
drag() {
  local i
  at "$1" "$2"
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    at $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
  done
  xdotool mouseup 1
  settle
}
is_white() { read -r r g b <<<"$1"; [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
is_grey() { read -r r g b <<<"$1"; [ "$r" -gt 100 ] && [ "$r" -lt 160 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]; }
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
# any TEST SHOT X Y [X Y ...]: some point passes the test.
any() {
  local t=$1 s=$2 line
  shift 2
  while read -r line; do "$t" "$line" && return 0; done < <(probe "$s" "$@")
  return 1
}
column() {  # column X Y0 Y1: the points of a short vertical run
  local y
  for ((y = $2; y <= $3; y++)); do echo "$1 $y"; done
}
around() {  # around X Y: a 9 x 9 block of points
  local x y
  for ((y = $2 - 4; y <= $2 + 4; y++)); do for ((x = $1 - 4; x <= $1 + 4; x++)); do echo "$x $y"; done; done
}
# The picture around a point, for comparing two shots.
patch() { probe "$1" $(around "$2" "$3"); }

# 1. A key from the palette's first page, placed at (400, 400), stays selected.
at 60 60
xdotool mousedown 3
sleep 0.2
at 712 284
xdotool mouseup 3
settle
click 924 384
click 512 384
at 380 380
at 400 400
click 400 400
shot timeline_placed
empty_strip=$(patch timeline_placed.png 303 60)

# 2. The pane's plus button, the built-in page scrolled to the keyframe animation.
click 800 12
for _ in 1 2 3 4 5; do click 924 384; done
shot timeline_chooser
click 662 384
shot timeline_shown
is_grey "$(probe timeline_shown.png 303 60)" && pass "strip: shown across the top" ||
  flunk "strip: not shown for an animated object"
any is_red timeline_shown.png $(column 5 40 95) && pass "strip: the red cursor at time 0" ||
  flunk "strip: no cursor"
labels=1
for x in 0 300 600; do
  any is_white timeline_shown.png $(for ((i = x; i < x + 14; i++)); do column $i 4 24; done) || labels=0
done
[ $labels = 1 ] && pass "strip: time labels at 0, 30 and 60" ||
  flunk "strip: no time labels"

# 3. Set key at 0; the cursor to time 20 (x 200 to 209); the object dragged; Set key.
click 742 36
click 205 70
drag 400 400 600 450
click 742 36
shot timeline_two_keys
for x in 1 201; do
  any is_white timeline_two_keys.png $(column $x 33 37) && pass "keys: a circle at x $((x + 4))" ||
    flunk "keys: no circle at x $((x + 4))"
done
any is_red timeline_two_keys.png $(column 205 40 95) && pass "keys: the cursor at time 20" ||
  flunk "keys: the cursor is not at time 20"
at_twenty=$(patch timeline_two_keys.png 600 450)

# 4. Scrubbing along the time row: the object goes back to where the first key holds it and
# forward to the second.
at 205 15
xdotool mousedown 1
for x in 185 145 105 65 25 5; do at $x 15; done
shot timeline_scrub_0
for x in 45 105; do at $x 15; done
shot timeline_scrub_10
for x in 165 205; do at $x 15; done
shot timeline_scrub_20
xdotool mouseup 1
settle
[ "$(patch timeline_scrub_0.png 400 400)" != "$(patch timeline_scrub_20.png 400 400)" ] &&
  pass "scrub: the object is back at its first place at time 0" ||
  flunk "scrub: nothing changed at the first place"
[ "$(patch timeline_scrub_20.png 600 450)" = "$at_twenty" ] &&
  pass "scrub: the object is at its second place at time 20" ||
  flunk "scrub: the object is not where the second key holds it"
[ "$(patch timeline_scrub_10.png 500 425)" != "$(patch timeline_scrub_0.png 500 425)" ] &&
  pass "scrub: half way at time 10" || flunk "scrub: nothing half way"
any is_red timeline_scrub_10.png $(column 105 40 95) && pass "scrub: the cursor follows" ||
  flunk "scrub: the cursor stayed"

# 5. A plain click on empty space clears the selection: the strip goes.
click 300 600
shot timeline_hidden
[ "$(patch timeline_hidden.png 303 60)" = "$empty_strip" ] && pass "strip: hidden without a selection" ||
  flunk "strip: still shown"
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

stop_game
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
