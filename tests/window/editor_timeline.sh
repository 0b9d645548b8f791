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
source "$here/editor_window.bash"

art="$build/artifacts/editor"
mkdir -p "$art"

start_game "Physics is: " --windowed --editor --device "documents=$work/docs"
is_white() { read -r r g b <<<"$1"; [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
is_grey() { read -r r g b <<<"$1"; [ "$r" -gt 100 ] && [ "$r" -lt 160 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]; }
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
around() {  # around X Y: a 9 x 9 block of points
  local x y
  for ((y = $2 - 4; y <= $2 + 4; y++)); do for ((x = $1 - 4; x <= $1 + 4; x++)); do echo "$x $y"; done; done
}
# The picture around a point, for comparing two shots.
patch() { probe "$1" $(around "$2" "$3"); }

# 1. A key from the palette's first page, placed at (400, 400), stays selected.
menu 712 284
click 924 384
place 400 400
look timeline_placed
empty_strip=$(patch timeline_placed.png 303 60)

# 2. The pane's plus button, the built-in page scrolled to the keyframe animation.
click 800 12
for _ in 1 2 3 4 5; do click 924 384; done
look timeline_chooser
click 662 384
look timeline_shown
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
drag 400 400 600 450 8
click 742 36
look timeline_two_keys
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
look timeline_scrub_0
for x in 45 105; do at $x 15; done
look timeline_scrub_10
for x in 165 205; do at $x 15; done
look timeline_scrub_20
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
look timeline_hidden
[ "$(patch timeline_hidden.png 303 60)" = "$empty_strip" ] && pass "strip: hidden without a selection" ||
  flunk "strip: still shown"
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

stop_game
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
