#!/usr/bin/env bash
# The level editor's commands in a real window under Xvfb, tried as a new designer would:
# a right press opens the command menu; ADD, the prefab page, a floor of platforms, the spawn
# point and the girl placed; SAVE as level 1-2; TRY OUT, a key ends the tour and another makes
# the hero jump; END TRY OUT gives the level back as it was; LOAD 1-2; EXIT to the title.
# Screenshots are kept in <build>/artifacts/editor/.
# Usage: editor_commands.sh QUOP_BINARY BUILD_DIR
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

"$quop" --windowed --editor --device "documents=$docs" >"$work/log" 2>&1 &
pid=$!
window=""
for _ in $(seq 300); do
  if grep -q "Physics is: " "$work/log" 2>/dev/null; then
    window=$(xdotool search --name '^quop$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: the editor did not come up"
  tail -20 "$work/log"
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
settle() { sleep 0.5; }
shot() {  # shot NAME: the window as it shows now, kept as an artifact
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
is_black() { [ "$1" = "0 0 0" ]; }
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
row() {  # row Y X0 X1 [STEP]
  local x
  for ((x = $2; x <= $3; x += ${4:-1})); do echo "$x $1"; done
}
any() {  # any TEST SHOT X Y [X Y ...]: some point passes the test
  local t=$1 s=$2 line
  shift 2
  while read -r line; do "$t" "$line" && return 0; done < <(probe "$s" "$@")
  return 1
}
# The picture of the level and its controls, sampled; the node count at the top left and the
# girl, whose waiting animation runs in the editor too, are left out.
sample() {
  probe "$1" $(for y in 300 380 450 500 540 560 580 600 620 672; do row $y 0 1023 6; done |
    awk '$1 < 660 || $1 > 740')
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
waitlog() {  # waitlog TEXT [TENTHS]: the log says TEXT within that time
  for _ in $(seq "${2:-50}"); do grep -qF "$1" "$work/log" && return 0; sleep 0.1; done
  return 1
}

# 1. The command menu, while the right button is held.
at 60 60
xdotool mousedown 3
shot menu
for p in "712 284" "712 484" "512 584" "512 184" "312 484" "162 484" "312 284" "162 284" "662 184"; do
  is_black "$(probe menu.png $p)" && flunk "menu: no entry at $p" || pass "menu: an entry at $p"
done
at 400 700
xdotool mouseup 3
settle
shot closed
is_black "$(probe closed.png 712 284)" && pass "menu: closed by a release elsewhere" || flunk "menu: still shown"

# 2. ADD: the palette on its first page; Down shows the prefabs.
menu 712 284
shot palette_plain
any is_red palette_plain.png $(row 110 380 640 2) && pass "palette: the red page caption" || flunk "palette: no caption"
click 512 534  # Down
shot palette_prefab
is_black "$(probe palette_prefab.png 512 384)" && flunk "palette: no thumbnail in the centre" || pass "palette: the first prefab in the centre"
! is_black "$(probe palette_prefab.png 712 384)" && pass "palette: the second prefab on the right" || flunk "palette: nothing on the right"

# 3. A floor of five platforms (prefab 2), then the spawn point (5) and the girl (7).
click 924 384  # Right: the platform in the centre
place() {  # place X Y: the centre thumbnail picked, moved to (X, Y), placed by a left press
  click 512 384
  at $(($1 - 20)) $(($2 - 20))
  at "$1" "$2"
  click "$1" "$2"
}
place 200 600
for x in 328 456 584 712; do
  menu 712 284
  place "$x" 600
done
menu 712 284
click 924 384
click 924 384
click 924 384  # entry 5: the spawn point
place 230 532
menu 712 284
click 924 384
click 924 384  # entry 7: the girl
place 700 518
shot placed
for x in 200 456 712; do
  is_black "$(probe placed.png $x 600)" && flunk "placed: no platform at $x" || pass "placed: a platform at $x 600"
done

# 4. SAVE as 1-2: the episode's up arrow once, the level's twice, OK.
menu 312 284
shot save_dialog
! is_black "$(probe save_dialog.png 300 300)" && pass "save: the white box" || flunk "save: no dialog"
click 372 394
click 572 394
click 572 394
click 332 464
for _ in $(seq 30); do [ -f "$docs/data/level/level_1-2.dat" ] && break; sleep 0.1; done
[ -f "$docs/data/level/level_1-2.dat" ] && pass "save: data/level/level_1-2.dat in the documents folder" || flunk "save: no level file"
shot saved
before=$(sample saved.png)

# 5. TRY OUT: the buttons; a key ends the tour, another makes the hero jump.
menu 312 484
shot tryout
! is_black "$(probe tryout.png 520 670)" && pass "tryout: END TRY OUT" || flunk "tryout: no END TRY OUT button"
! is_black "$(probe tryout.png 610 670)" && pass "tryout: REPLAY" || flunk "tryout: no REPLAY button"
xdotool key --window "$window" space
sleep 0.6
jumps=$(grep -c "hero_0/jump" "$work/log")
xdotool key --window "$window" space
sleep 0.3
shot jump
[ "$(grep -c "hero_0/jump" "$work/log")" -gt "$jumps" ] && pass "tryout: a key makes him jump" || flunk "tryout: no jump"

# 6. END TRY OUT: the level as it was saved.
click 520 670
shot after_tryout
[ "$(sample after_tryout.png)" = "$before" ] && pass "end: the same picture as before the try" || flunk "end: the level changed"
is_black "$(probe after_tryout.png 520 670)" && pass "end: the test-play buttons are gone" || flunk "end: a button is left"

# 7. LOAD 1-2 (the numbers kept): the saved level again.
menu 162 484
click 332 464
shot loaded
[ "$(sample loaded.png)" = "$before" ] && pass "load: level 1-2 as saved" || flunk "load: another picture"

# 8. EXIT: the title.
menu 512 184
waitlog "Title: entered" 100 && pass "exit: the title" || flunk "exit: no title"
shot title
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
