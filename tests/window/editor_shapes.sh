#!/usr/bin/env bash
# The inspector's fixture and joint roll-ups in a real window under Xvfb, tried as a new
# designer would: an empty object placed, a body and a fixture added with the pane's plus
# button, the fixture's type stepped through edge, circle and box (the debug drawing shows
# each shape), then two more objects and a revolute joint made by two reference drags.
# Screenshots are kept in <build>/artifacts/editor/ (shapes_*.png).
# Usage: editor_shapes.sh QUOP_BINARY BUILD_DIR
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
art="$build/artifacts/editor"
mkdir -p "$art"
docs="$work/docs"
source "$here/game_window.bash"

start_game "Physics is: " --windowed --editor --device "documents=$docs"
settle() { sleep 0.5; }
shot() {  # shot NAME: the window as it shows now, kept as an artifact
  settle
  import -window "$window" "$work/shapes_$1.png"
  cp "$work/shapes_$1.png" "$art/shapes_$1.png"
}
at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }
click() {  # click X Y
  at "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  settle
}
# menu ENTRY_X ENTRY_Y: a right press on empty space, held onto the entry, released there.
menu() {
  at 60 60
  xdotool mousedown 3
  sleep 0.2
  at "$1" "$2"
  xdotool mouseup 3
  settle
}
# drag X0 Y0 X1 Y1: a left press, a move there in six steps, a release.
drag() {
  local i
  at "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  for i in 1 2 3 4 5 6; do at $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6)); done
  sleep 0.2
  xdotool mouseup 1
  settle
}
# The pane scrolled to its top, or 480 pixels down (the drags start on its empty right side).
pane_top() { drag 1000 100 1000 700; }
pane_down() { drag 1000 540 1000 60; }
# place X Y: ADD, the empty object in the palette's centre, put down at (X, Y).
place() {
  menu 712 284
  click 512 384
  at $(($1 - 20)) $(($2 - 20))
  click "$1" "$2"
}
# add_component X: the pane's plus button, then the built-in component at X in the chooser
# (512 the body, 662 the fixture, 812 the joint).
add_component() {
  click 799 15
  click "$1" 384
  sleep 0.3
}
# Box2D draws static shapes light green and joints light cyan.
is_shape() { read -r r g b <<<"$1"; [ "$g" -gt 150 ] && [ "$r" -lt 180 ] && [ "$b" -lt 180 ] && [ "$g" -gt $((r + 40)) ]; }
is_joint() { read -r r g b <<<"$1"; [ "$g" -gt 150 ] && [ "$b" -gt 150 ] && [ "$r" -lt $((g - 40)) ]; }
any() {  # any TEST SHOT X Y [X Y ...]: some point passes the test
  local t=$1 s=$2 line
  shift 2
  while read -r line; do "$t" "$line" && return 0; done < <(probe "$s" "$@")
  return 1
}
none() { ! any "$@"; }
column() {  # column X Y0 Y1: the points of a short vertical run
  local y
  for ((y = $2; y <= $3; y++)); do echo "$1 $y"; done
}

# 1. An empty object (a 200 x 75 hit box) at (300, 350), given a body and a fixture.
place 300 350
add_component 512
add_component 662
pane_down
# The fixture's type input sits at (810, 430) once the pane is scrolled down; the shapes are
# looked at with the object deselected, so that its frame does not cover them. Each is found
# by a short column of pixels ("X Y0 Y1") across its outline: the box's top side, the edge
# through the middle, the circle's top (radius (100 + 37.5) / 2 = 68.75 about (300, 350)).
box_top="250 309 315"
edge_line="250 347 353"
circle_top="300 278 284"
click 500 200
shot box_first
any is_shape shapes_box_first.png $(column $box_top) && pass "fixture: a box from the hit box" ||
  flunk "fixture: no box on the hit box's top side"
# shape NAME SEEN GONE: the object selected again, its type stepped up (the pane kept as
# NAME_rollup), deselected; the new shape is drawn at SEEN and the old one no more at GONE.
shape() {
  click 300 350
  click 810 430
  shot "$1_rollup"
  click 500 200
  shot "$1"
  any is_shape "shapes_$1.png" $(column $2) && pass "$1: drawn" || flunk "$1: nothing at $2"
  none is_shape "shapes_$1.png" $(column $3) && pass "$1: the old shape is gone" ||
    flunk "$1: the old shape is still drawn at $3"
}
shape edge "$edge_line" "$box_top"
shape circle "$circle_top" "$edge_line"
shape box "$box_top" "$circle_top"

# 2. A second object with a body and a fixture at (550, 350); a third at (430, 200) with a
# joint, its bodies dragged from the reference buttons onto the first two.
place 550 350
pane_top
add_component 512
add_component 662
place 430 200
pane_top
add_component 812
pane_down
shot joint_rollup
creates=$(log_count "Create joint")
drag 818 398 300 350
[ "$(log_count "Create joint")" -eq "$creates" ] && pass "joint: body 1 alone makes nothing" ||
  flunk "joint: a joint from one body"
drag 818 451 550 350
shot joint
[ "$(log_count "Create joint")" -eq $((creates + 1)) ] && pass "joint: made with body 2" ||
  flunk "joint: no \"Create joint\""
any is_joint shapes_joint.png $(column 425 347 353) && pass "joint: drawn between the bodies" ||
  flunk "joint: nothing drawn between the two objects"
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

stop_game
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
