#!/usr/bin/env bash
# The pause menu in a real window under Xvfb with a window manager, tried as a player would,
# the game running in real time on fresh documents. Level 1-3: a click on the pause button
# dims the level and slides the panel in under the level's banner with RESTART focused, and
# the level stands still; Right moves the focus; Backspace resumes (the music comes back and
# the hero walks on); L opens and closes it; focusing another window opens it; Right and Enter
# quit to the title. Level 1-15: SKIP
# asks to unlock 1-16 for coins, YES with none says there are not enough. The menu in
# Chinese. Screenshots are kept in <build>/artifacts/pause/.
# Usage: pause.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
  [ -f "$build/data/level/level_1-15.dat" ] || { echo "FAIL: no level 1-15 in $build/data"; exit 1; }
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import xmessage
source "$here/game_window.bash"
other=""

art="$build/artifacts/pause"
mkdir -p "$art"

# start NAME LEVEL ARGS...: the game in real time in level LEVEL, once it is in play, on
# the documents folder NAME.
start() {
  start_game "Load next level: $2" --windowed --device "documents=$work/$1" --level "$2" \
    --log-level info "${@:3}"
  sleep 1.5
}
# Brightness (r + g + b) at a point.
is_blue() { read -r r g b < <(probe "$1" "$2" "$3"); [ "$b" -gt 150 ] && [ "$b" -gt $((r + 60)) ]; }
# A banner red (near SHOT X Y is_banner_red 12).
is_banner_red() { [ "$1" -gt 150 ] && [ "$2" -lt 90 ] && [ "$3" -lt 90 ]; }
# The sky around the panel: bright in play, dark under the mask.
sky_points=("150 250" "760 250" "512 290" "60 120" "990 300")
dimmed() {  # dimmed SHOT: every sky point at most 40 % as light as an open sky (r + g + b 600)
  local p
  for p in "${sky_points[@]}"; do [ "$(light "$1" $p)" -lt 260 ] || return 1; done
}
bright() {  # bright SHOT: the sky points lit
  local p
  for p in "${sky_points[@]}"; do [ "$(light "$1" $p)" -gt 400 ] || return 1; done
}
# The panel's blue at its lower left (the sky is lighter, the hills green).
panel() { is_blue "$1" 330 400; }
opened() { panel "$1" && dimmed "$1"; }
closed() { ! panel "$1" && bright "$1"; }

# opens N CMD...: CMD opens the menu for the N-th time. The hero of 1-3 walks into the spikes
# soon, and a press in the step of his death goes to a HUD that is going: up to three tries.
opens() {
  local n=$1 try
  shift
  for try in 1 2 3; do
    "$@"
    wait_count "Pause menu: open" "$n" 20 && return 0
  done
  return 1
}
lose_focus() {
  [ -n "$owin" ] && xdotool windowfocus --sync "$owin" 2>/dev/null
  sleep 0.3
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# --- Level 1-3 in English.
start en 1-3
shot play
# The pause button stands at the top right; a click on it.
opens 1 click 968 36 && pass "the click opened the menu" || flunk "the click opened no menu"
shot_until open opened
sleep 0.6  # the banner's slide
shot open
bright play.png && dimmed open.png && pass "open: the level is dimmed" || flunk "open: the level is not dimmed"
panel open.png && pass "open: the panel's title in the middle" || flunk "open: no panel title"
near open.png 512 27 is_banner_red 12 && pass "open: the level's banner at the top" || flunk "open: no banner at the top"
sleep 0.6
shot open_later
same_region open.png open_later.png 0 80 1023 560 && pass "open: the level stands still" ||
  flunk "open: the level moved under the menu"
# RESTART has the focus; Right moves it to QUIT (wrapping), the cursors change there.
press Right
sleep 0.6
shot focus_quit
same_region open.png focus_quit.png 770 590 1010 690 && flunk "Right: RESTART kept its cursor" ||
  pass "Right: RESTART's cursor went"
same_region open.png focus_quit.png 15 590 255 690 && flunk "Right: QUIT got no cursor" ||
  pass "Right: QUIT has the cursor"
press Left
sleep 0.3
# Backspace resumes: the music comes back, the menu goes and the hero walks on.
press BackSpace
wait_count "Pause menu: resume" 1 && pass "Backspace resumed" || flunk "Backspace did not resume"
shot_until resumed closed
grep -q "MusicManager.restore" "$work/log" && pass "the music was restored" || flunk "no music restore"
panel resumed.png && flunk "resumed: the panel is still there" || pass "resumed: the panel is gone"
bright resumed.png && pass "resumed: the level is lit again" || flunk "resumed: the level is still dim"
sleep 0.5
shot resumed_later
same_region resumed.png resumed_later.png 0 80 1023 560 && flunk "resumed: the level stands still" ||
  pass "resumed: the level runs on"
# L opens it and L closes it.
opens 2 press l && pass "L opened the menu" || flunk "L opened no menu"
shot_until by_key opened
panel by_key.png && pass "by_key: the panel" || flunk "by_key: no panel"
press l
wait_count "Pause menu: resume" 2 && pass "L closed the menu" || flunk "L did not close the menu"
shot_until closed_again closed
# Another window takes the focus: the menu opens by itself.
xmessage -name quop_other -geometry 200x80+1060+880 "another window" &
other=$!
owin=""
for i in $(seq 50); do
  owin=$(xdotool search --name '^quop_other$' 2>/dev/null | head -1)
  [ -n "$owin" ] && break
  sleep 0.1
done
opens 3 lose_focus && pass "a focus loss opened the menu" || flunk "a focus loss opened no menu"
shot_until focus_lost opened && pass "focus_lost: the panel waits" || flunk "focus_lost: no panel"
kill "$other" 2>/dev/null
other=""
# Right, Enter: QUIT, to the title.
press Right
sleep 0.3
press Return
wait_count "Pause menu: quit" 1 && pass "Right, Enter quit" || flunk "Right, Enter did not quit"
wait_count "Title: entered" 1 100 && pass "then the title" || flunk "no title after quitting"
sleep 1
shot title
stop_game

# --- Level 1-15: SKIP, with the next level locked and no coins.
start skip 1-15
opens 1 click 968 36 || flunk "1-15: no menu"
shot_until skip_menu opened || flunk "1-15: no menu"
click 638 637
wait_count "Pause menu: skip" 1 && pass "SKIP was clicked" || flunk "SKIP was not clicked"
dialog_up() { ! same_region "$2" "$1" 300 250 720 500; }
shot_until unlock dialog_up skip_menu.png && pass "unlock: the dialog over the menu" ||
  flunk "unlock: no dialog"
sleep 0.6  # its pop-in takes no keys
grep -q "Load next level: 1-16" "$work/log" && flunk "SKIP went on to the locked level" || pass "SKIP stayed"
press Left
sleep 0.2
press Return
shot_until not_enough dialog_up unlock.png && pass "YES without coins: another dialog" ||
  flunk "YES: the same dialog"
sleep 0.6
# OK (a key during the dialog's pop-in is not taken: pressed again until it closes).
closed_dialog=1
for try in 1 2 3; do
  press Return
  shot_until after_dialogs panel && { closed_dialog=0; break; }
done
[ $closed_dialog -eq 0 ] && pass "the menu stays open" || flunk "the menu went"
stop_game

# --- The menu in Chinese.
start zh 1-3 --device language=zh-Hans
opens 1 click 968 36 && pass "zh: the menu opened" || flunk "zh: no menu"
shot_until open_zh opened
same_region open.png open_zh.png 300 300 720 440 && flunk "zh: the English title" || pass "zh: its own title"
same_region open.png open_zh.png 770 590 1010 690 && flunk "zh: RESTART in English" || pass "zh: its own RESTART"
stop_game

[ $fail -eq 0 ] && echo "window test passed"
exit $fail
