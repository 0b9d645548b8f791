# Sourced by the level editor's window tests after game_window.bash: the designer's hand on
# the mouse (each move, click and drag leaves the editor time to draw before the next), the
# command menu, the palette, and the points of rows and columns of a screenshot to probe.

settle() { sleep 0.5; }

# look NAME: a screenshot once the last move has shown.
look() {
  settle
  shot "$1"
}

at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }

# click X Y [BUTTON]: a press and release there.
click() {
  at "$1" "$2"
  xdotool mousedown "${3:-1}"
  sleep 0.1
  xdotool mouseup "${3:-1}"
  settle
}

# drag X0 Y0 X1 Y1 [STEPS]: a left press, a move there in STEPS steps (6), a release.
drag() {
  local i n=${5:-6}
  at "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  for ((i = 1; i <= n; i++)); do at $(($1 + ($3 - $1) * i / n)) $(($2 + ($4 - $2) * i / n)); done
  sleep 0.2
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

# place X Y: the palette's centre thumbnail picked, moved to (X, Y), placed there.
place() {
  click 512 384
  at $(($1 - 20)) $(($2 - 20))
  at "$1" "$2"
  click "$1" "$2"
}

# row Y X0 X1 [STEP] and column X Y0 Y1: the points of a run, a line each.
row() {
  local x
  for ((x = $2; x <= $3; x += ${4:-1})); do echo "$x $1"; done
}
column() {
  local y
  for ((y = $2; y <= $3; y++)); do echo "$1 $y"; done
}

# any TEST SHOT X Y [X Y ...]: some point of SHOT passes `TEST "R G B"`.
any() {
  local t=$1 s=$2 line
  shift 2
  while read -r line; do "$t" "$line" && return 0; done < <(probe "$s" "$@")
  return 1
}

is_black() { [ "$1" = "0 0 0" ]; }
