#!/usr/bin/env bash
# The level editor in a real window under Xvfb, tried as a designer would: quop --editor
# opens the empty level with its controls; the grid button shows a grid; a middle-button drag
# pans it; the backdrop chooser puts the first world's backdrop in; with backdrop picking on a
# click on a layer selects it and a press on it shows the frame in red with green handles;
# Enter and the arrows change nothing. Screenshots are kept in <build>/artifacts/editor/.
# Usage: editor.sh QUOP_BINARY BUILD_DIR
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

# The editor's controls stand once the physics switch has said its state.
start_game "Physics is: " --windowed --editor --device "documents=$work/docs"
# colour tests on "r g b" lines
drawn_at() { ! is_black "$1"; }
# The frame's red, and the grid's axes: red at half alpha over black.
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 100 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
is_green() { read -r r g b <<<"$1"; [ "$g" -gt 200 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ]; }

# 1. The empty level: black, the controls along the bottom, the node count in red.
look empty
for p in "72 672" "162 672" "252 672" "342 672" "432 672" "72 582"; do
  is_black "$(probe empty.png $p)" && flunk "empty: no control at $p" || pass "empty: a control at $p"
done
is_black "$(probe empty.png 500 300)" && pass "empty: the level is empty" || flunk "empty: something at 500 300"
any is_red empty.png $(row 8 0 200) && pass "empty: the red node count" || flunk "empty: no red text at the top left"

# 2. The grid button three times: a 32 grid.
click 150 672
click 150 672
click 150 672
look grid
any drawn_at grid.png $(row 300 510 514) && pass "grid: a line at x 512" || flunk "grid: no line at x 512"
is_black "$(probe grid.png 520 300)" && pass "grid: dark between the lines" || flunk "grid: no gap at 520 300"

# 3. A middle-button drag by (100, 40): the world's axes, red, come into view at x 100, y 40.
at 500 300
xdotool mousedown 2
for step in 1 2 3 4; do at $((500 + 25 * step)) $((300 + 10 * step)); done
xdotool mouseup 2
look panned
any is_red panned.png $(row 300 98 102) && pass "panned: the y axis at x 100" || flunk "panned: no axis at x 100"
any is_red panned.png $(column 300 38 42) && pass "panned: the x axis at y 40" || flunk "panned: no axis at y 40"

# 4. Back to the start, grid off; the backdrop chooser, the first world's backdrop.
at 600 340
xdotool mousedown 2
for step in 1 2 3 4; do at $((600 - 25 * step)) $((340 - 10 * step)); done
xdotool mouseup 2
click 150 672
click 330 672
look chooser
for p in "124 408" "948 408" "580 590" "712 384"; do
  is_black "$(probe chooser.png $p)" && flunk "chooser: nothing at $p" || pass "chooser: drawn at $p"
done
# Thumbnail 1 in the centre: no backdrop, a dashed square.
any drawn_at chooser.png $(row 357 480 545) && pass "chooser: the empty thumbnail" || flunk "chooser: no empty thumbnail in the centre"
is_black "$(probe chooser.png 312 384)" && pass "chooser: no thumbnail before the first" || flunk "chooser: something left of the first"
click 948 408
click 948 408
click 512 384
# The world's pictures take a moment to load on a busy machine: look again for up to 10 s.
for _ in $(seq 25); do
  look backdrop
  read -r r g b < <(probe backdrop.png 512 40)
  [ "$b" -gt 150 ] && [ "$b" -gt "$r" ] && ! is_black "$(probe backdrop.png 162 672)" && break
done
[ "$b" -gt 150 ] && [ "$b" -gt "$r" ] && pass "backdrop: the sky ($r $g $b)" || flunk "backdrop: no sky at the top ($r $g $b)"
! is_black "$(probe backdrop.png 162 672)" && pass "backdrop: the controls are back" || flunk "backdrop: no controls"

# 5. Backdrop picking on; a click on a layer selects it, a press on it shows the frame red.
click 72 582
click 512 450
at 512 450
xdotool mousedown 1
look frame
xdotool mouseup 1
if any is_red frame.png $(column 512 0 767) $(row 450 0 1023); then pass "frame: the outline is red while pressed"; else flunk "frame: no red outline"; fi
if any is_green frame.png $(column 20 0 767) $(column 1000 0 767) $(row 2 0 1023) $(row 765 0 1023); then
  pass "frame: green handles"
else
  flunk "frame: no green handle"
fi

# 6. Enter and the arrows: the editor takes them and nothing changes.
look before_keys
for k in Return Up Down Left Right; do xdotool key --window "$window" "$k"; sleep 0.1; done
look after_keys
if [ "$(probe before_keys.png $(row 450 0 1023 | awk 'NR % 8 == 1'))" = "$(probe after_keys.png $(row 450 0 1023 | awk 'NR % 8 == 1'))" ]; then
  pass "keys: the picture did not change"
else
  flunk "keys: the picture changed"
fi
kill -0 "$pid" 2>/dev/null && pass "the editor is still running" || flunk "the editor stopped"
grep -q "Physics is: true" "$work/log" && pass "the physics switch said its state" || flunk "no 'Physics is: ' line"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
