#!/usr/bin/env bash
# The designer's whole road in a real window under Xvfb, tried as a new designer would, on a
# documents folder of its own: the editor opened; from the palette a floor, the spawn point,
# a switch beside it, a door further on and the girl; the switch selected and read in the
# inspector; its responder dragged onto the door; a field stepped; a component added through
# the plus button; SAVE as 1-2, TRY OUT, END TRY OUT, EXIT. Then level 1-2 played headless: a
# tap at the switch clears it, and without the tap the door stops the hero. The editor again,
# LOAD 1-2: the objects, the stepped field and the reference are back.
# Screenshots are kept in <build>/artifacts/editor/ (road_*.png).
# Usage: editor_road.sh QUOP_BINARY BUILD_DIR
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
level_file="$docs/data/level/level_1-2.dat"
# The step of play at which the hero stands at the switch.
road_tap=28

road_shot() { look "road_$1"; }  # the window as it shows now, kept as road_NAME.png
is_red() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
count_red() {  # count_red SHOT X0 Y0 X1 Y1: red points on a 2-pixel grid of the box
  local s=$1 n=0 line
  while read -r line; do is_red "$line" && n=$((n + 1)); done < <(probe "$s" $(
    for ((y = $3; y <= $5; y += 2)); do row "$y" "$2" "$4" 2; done))
  echo "$n"
}
right() {  # right N: the palette's Right arrow N times
  local i
  for ((i = 0; i < $1; i++)); do click 924 384; done
}
open_editor() {
  start_game "Physics is: " --windowed --editor --device "documents=$docs" --log-level debug
  settle
}

# 1. The editor, and the level built from the palette's prefabs: five platforms of floor
# (their tops at 568), the spawn point, the girl, the door and the switch beside the spawn.
open_editor
road_shot empty
is_black "$(probe road_empty.png 900 300)" && flunk "pane: the column at the right is not white" ||
  pass "pane: the white column at x 784 and on"
menu 712 284
click 512 534  # Down: the prefabs
right 1        # the platform
place 200 600
for x in 328 456 584 712; do
  menu 712 284
  place "$x" 600
done
menu 712 284
right 3  # the spawn point
place 170 532
menu 712 284
right 2  # the girl
place 720 518
menu 712 284
right 14  # the door
place 560 488
menu 712 284
right 1  # the switch
place 320 548
click 450 150  # on empty space: nothing selected
road_shot placed
for p in "200 600" "712 600" "560 488" "320 548"; do
  is_black "$(probe road_placed.png $p)" && flunk "placed: nothing at $p" || pass "placed: an object at $p"
done

# 2. The switch selected by its lever (below it the base is an object of its own): its
# roll-ups in the pane.
click 320 505
road_shot switch_selected
reds=$(count_red road_switch_selected.png 790 0 1020 560)
[ "$reds" -gt 40 ] && pass "inspector: red texts in the pane ($reds points)" ||
  flunk "inspector: no texts in the pane ($reds red points)"

pane_rows() {  # pane_rows SHOT Y0 Y1: the pane's pixels between those rows, sampled
  probe "$1" $(for ((y = $2; y <= $3; y += 3)); do row "$y" 790 1020 3; done)
}
scroll_down() { for _ in 1 2 3 4 5; do drag 900 540 900 40; done; }
scroll_up() { for _ in 1 2 3 4 5; do drag 900 40 900 540; done; }

# 3. Its script roll-up ("User: Switch") at the bottom of the content: the responder's
# reference button dragged onto the door marks the button referenced; the speed stepped up.
scroll_down
road_shot switch_user
any is_red road_switch_user.png $(row 270 784 920 2) && pass "inspector: the switch's script roll-up" ||
  flunk "inspector: no script roll-up at the bottom"
refs=$(log_count "setReferenced: true")
ref_before=$(probe road_switch_user.png 817 423)
drag 817 423 560 488
wait_count "setReferenced: true" $((refs + 1)) 30 && pass "reference: the responder set on the door" ||
  flunk "reference: nothing assigned"
road_shot referenced
[ "$(probe road_referenced.png 817 423)" != "$ref_before" ] && pass "reference: the button shows it" ||
  flunk "reference: the button looks as before"
speed_before=$(pane_rows road_referenced.png 314 332)
click 810 327
road_shot speed_stepped
[ "$(pane_rows road_speed_stepped.png 314 332)" != "$speed_before" ] &&
  pass "inspector: the speed text follows the step" || flunk "inspector: the speed text stayed"
scroll_up

# 4. A component added through the plus button: an audio source, whose roll-up now ends the
# pane, shown by dragging the pane's content up.
click 799 15
road_shot chooser
any is_red road_chooser.png $(row 110 380 640 2) && pass "chooser: the red page caption" ||
  flunk "chooser: no caption"
click 924 384  # Right: the audio source in the fifth slot
click 812 384
wait_log "Click to choose component: 10" 30 && pass "chooser: the audio source chosen" ||
  flunk "chooser: no choice logged"
road_shot component_added
scroll_down
road_shot pane_scrolled
[ "$(pane_rows road_pane_scrolled.png 100 560)" != "$(pane_rows road_component_added.png 100 560)" ] &&
  pass "pane: a drag scrolls the content" || flunk "pane: the drag moved nothing"
any is_red road_pane_scrolled.png $(row 502 786 900 1) $(row 506 786 900 1) &&
  pass "pane: the new roll-up ends the content" || flunk "pane: no roll-up at the end"
pane_saved=$(pane_rows road_pane_scrolled.png 0 560)

# 5. SAVE as 1-2: the episode's up arrow once, the level's twice, OK.
menu 312 284
click 372 394
click 572 394
click 572 394
click 332 464
for _ in $(seq 30); do [ -f "$level_file" ] && break; sleep 0.1; done
[ -f "$level_file" ] && pass "save: data/level/level_1-2.dat in the documents folder" ||
  flunk "save: no level file"
cp "$level_file" "$art/road_level_1-2.dat" 2>/dev/null
road_shot saved

# 6. TRY OUT: a key ends the tour and the hero walks; END TRY OUT; EXIT to the title.
menu 312 484
xdotool key --window "$window" space
sleep 1.5
road_shot tryout
click 520 670
road_shot after_tryout
menu 512 184
wait_log "Title: entered" 100 && pass "exit: the title" || flunk "exit: no title"
road_shot title
stop_game

# 7. The saved level played headless: a tap at the switch opens the door to the girl; without
# it the door stops the hero.
play() { "$quop" --headless --level 1-2 --device "documents=$docs" --max-steps 1500 "$@" 2>/dev/null; }
with_tap=$(play --taps "$road_tap" --until clear)
case "$with_tap" in
  clear*) pass "play: a tap at the switch clears 1-2 ($with_tap)" ;;
  *) flunk "play: with the tap at the switch: $with_tap" ;;
esac
without=$(play --until clear)
case "$without" in
  running*) pass "play: without the tap the door stops him ($without)" ;;
  *) flunk "play: without the tap: $without" ;;
esac

# 8. The editor again, LOAD 1-2: the objects, the stepped field and the reference are back.
open_editor
menu 162 484
click 372 394
click 572 394
click 572 394
click 332 464
road_shot loaded
for p in "200 600" "712 600" "560 488" "320 548"; do
  is_black "$(probe road_loaded.png $p)" && flunk "loaded: nothing at $p" || pass "loaded: an object at $p"
done
refs=$(log_count "setReferenced: true")
click 320 505
scroll_down
road_shot loaded_switch
[ "$(log_count "setReferenced: true")" -gt "$refs" ] && pass "loaded: the responder is still set" ||
  flunk "loaded: the responder is gone"
[ "$(pane_rows road_loaded_switch.png 0 560)" = "$pane_saved" ] &&
  pass "loaded: the switch reads in the inspector as it was saved (speed, reference, audio)" ||
  flunk "loaded: the inspector reads otherwise"
stop_game
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
