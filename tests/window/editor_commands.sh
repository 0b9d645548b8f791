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
source "$here/game_window.bash"
source "$here/editor_window.bash"

art="$build/artifacts/editor"
mkdir -p "$art"
docs="$work/docs"

start_game "Physics is: " --windowed --editor --device "documents=$docs"
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
# The picture of the level and its controls, sampled; the node count at the top left and the
# girl, whose waiting animation runs in the editor too, are left out.
sample() {
  probe "$1" $(for y in 300 380 450 500 540 560 580 600 620 672; do row $y 0 1023 6; done |
    awk '$1 < 660 || $1 > 740')
}

# 1. The command menu, while the right button is held.
at 60 60
xdotool mousedown 3
look menu
for p in "712 284" "712 484" "512 584" "512 184" "312 484" "162 484" "312 284" "162 284" "662 184"; do
  is_black "$(probe menu.png $p)" && flunk "menu: no entry at $p" || pass "menu: an entry at $p"
done
at 400 700
xdotool mouseup 3
settle
look closed
is_black "$(probe closed.png 712 284)" && pass "menu: closed by a release elsewhere" || flunk "menu: still shown"

# 2. ADD: the palette on its first page; Down shows the prefabs.
menu 712 284
look palette_plain
any is_red palette_plain.png $(row 110 380 640 2) && pass "palette: the red page caption" || flunk "palette: no caption"
click 512 534  # Down
look palette_prefab
is_black "$(probe palette_prefab.png 512 384)" && flunk "palette: no thumbnail in the centre" || pass "palette: the first prefab in the centre"
! is_black "$(probe palette_prefab.png 712 384)" && pass "palette: the second prefab on the right" || flunk "palette: nothing on the right"

# 3. A floor of five platforms (prefab 2), then the spawn point (5) and the girl (7).
click 924 384  # Right: the platform in the centre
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
look placed
for x in 200 456 712; do
  is_black "$(probe placed.png $x 600)" && flunk "placed: no platform at $x" || pass "placed: a platform at $x 600"
done

# 4. SAVE as 1-2: the episode's up arrow once, the level's twice, OK.
menu 312 284
look save_dialog
! is_black "$(probe save_dialog.png 300 300)" && pass "save: the white box" || flunk "save: no dialog"
click 372 394
click 572 394
click 572 394
click 332 464
for _ in $(seq 30); do [ -f "$docs/data/level/level_1-2.dat" ] && break; sleep 0.1; done
[ -f "$docs/data/level/level_1-2.dat" ] && pass "save: data/level/level_1-2.dat in the documents folder" || flunk "save: no level file"
look saved
before=$(sample saved.png)

# 5. TRY OUT: the buttons; a key ends the tour, another makes the hero jump.
menu 312 484
look tryout
! is_black "$(probe tryout.png 520 670)" && pass "tryout: END TRY OUT" || flunk "tryout: no END TRY OUT button"
! is_black "$(probe tryout.png 610 670)" && pass "tryout: REPLAY" || flunk "tryout: no REPLAY button"
xdotool key --window "$window" space
sleep 0.6
jumps=$(grep -c "hero_0/jump" "$work/log")
xdotool key --window "$window" space
sleep 0.3
look jump
[ "$(grep -c "hero_0/jump" "$work/log")" -gt "$jumps" ] && pass "tryout: a key makes him jump" || flunk "tryout: no jump"

# 6. END TRY OUT: the level as it was saved.
click 520 670
look after_tryout
[ "$(sample after_tryout.png)" = "$before" ] && pass "end: the same picture as before the try" || flunk "end: the level changed"
is_black "$(probe after_tryout.png 520 670)" && pass "end: the test-play buttons are gone" || flunk "end: a button is left"

# 7. LOAD 1-2 (the numbers kept): the saved level again.
menu 162 484
click 332 464
look loaded
[ "$(sample loaded.png)" = "$before" ] && pass "load: level 1-2 as saved" || flunk "load: another picture"

# 8. EXIT: the title.
menu 512 184
wait_log "Title: entered" 100 && pass "exit: the title" || flunk "exit: no title"
look title
kill -0 "$pid" 2>/dev/null && pass "the game is still running" || flunk "the game stopped"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
