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

art="$build/artifacts/editor"
mkdir -p "$art"
docs="$work/docs"
source "$here/game_window.bash"
source "$here/editor_window.bash"

start_game "Physics is: " --windowed --editor --device "documents=$docs"
shapes_shot() { look "shapes_$1"; }  # the window as it shows now, kept as shapes_NAME.png
# place_empty X Y: ADD, the empty object in the palette's centre, put down at (X, Y).
place_empty() {
  menu 712 284
  place "$@"
}
# The pane scrolled to its top, or 480 pixels down (the drags start on its empty right side).
pane_top() { drag 1000 100 1000 700; }
pane_down() { drag 1000 540 1000 60; }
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
none() { ! any "$@"; }

# 1. An empty object (a 200 x 75 hit box) at (300, 350), given a body and a fixture.
place_empty 300 350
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
shapes_shot box_first
any is_shape shapes_box_first.png $(column $box_top) && pass "fixture: a box from the hit box" ||
  flunk "fixture: no box on the hit box's top side"
# shape NAME SEEN GONE: the object selected again, its type stepped up (the pane kept as
# NAME_rollup), deselected; the new shape is drawn at SEEN and the old one no more at GONE.
shape() {
  click 300 350
  click 810 430
  shapes_shot "$1_rollup"
  click 500 200
  shapes_shot "$1"
  any is_shape "shapes_$1.png" $(column $2) && pass "$1: drawn" || flunk "$1: nothing at $2"
  none is_shape "shapes_$1.png" $(column $3) && pass "$1: the old shape is gone" ||
    flunk "$1: the old shape is still drawn at $3"
}
shape edge "$edge_line" "$box_top"
shape circle "$circle_top" "$edge_line"
shape box "$box_top" "$circle_top"

# 2. A second object with a body and a fixture at (550, 350); a third at (430, 200) with a
# joint, its bodies dragged from the reference buttons onto the first two.
place_empty 550 350
pane_top
add_component 512
add_component 662
place_empty 430 200
pane_top
add_component 812
pane_down
shapes_shot joint_rollup
creates=$(log_count "Create joint")
drag 818 398 300 350
[ "$(log_count "Create joint")" -eq "$creates" ] && pass "joint: body 1 alone makes nothing" ||
  flunk "joint: a joint from one body"
drag 818 451 550 350
shapes_shot joint
[ "$(log_count "Create joint")" -eq $((creates + 1)) ] && pass "joint: made with body 2" ||
  flunk "joint: no \"Create joint\""
any is_joint shapes_joint.png $(column 425 347 353) && pass "joint: drawn between the bodies" ||
  flunk "joint: nothing drawn between the two objects"
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

stop_game
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
