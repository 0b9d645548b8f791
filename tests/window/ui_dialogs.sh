#!/usr/bin/env bash
# The common dialog, the achievement toast, the loading bar and the swipe pager in a real
# window under Xvfb. A dialog with its coin plate over a screen, a toast and the bar half-way,
# in English and in Chinese (screenshots kept in <build>/artifacts/ui/); then xdotool: clicks
# outside the buttons do nothing, Left then Enter picks OK (whose handler opens a second
# dialog), Backspace cancels that one, and the screen below gets the keys back. Last, a drag
# on a strip of three pages, which comes to rest on a page.
# Usage: ui_dialogs.sh QUOP_BINARY BUILD_DIR
set -u
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2" ui_screen
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool
source "$here/ui_driver.bash"
fail=0
art="$build/artifacts/ui"
mkdir -p "$art"
export XDG_DATA_HOME="$work/share"  # the save record the coin plate reads stays here

# --- Chinese: the texts drawn in the Chinese font.
ui_start dialog language=zh-Hans
ui_stop
cp "$work/shot.png" "$art/dialog_zh.png"
mv "$work/shot.png" "$work/zh.png"

# --- English, driven by the pointer and the keys.
ui_start dialog
click 100 700   # the screen below, under the mask: nothing
click 512 200   # the frame, outside the buttons: nothing
press_key Left  # the focus moves to OK; its cursor pops for 0.2 s, keys meanwhile do nothing
press_key Return
press_key BackSpace
press_key space
ui_shot
ui_stop
cp "$work/shot.png" "$art/dialog.png"
cp "$work/shot_1.png" "$art/dialog_closed.png"
expect_lines "confirm A" "screen key 75"

# The coin plate centred at the top edge (its middle at x 512), dark over the dimmed screen;
# the toast's plate at the bottom; the bar green up to half its width.
probe_is() {  # probe_is SHOT X Y TEST WHAT: TEST is an awk condition on r, g, b
  local rgb
  rgb=$(probe "$1" "$2" "$3")
  if awk -v c="$rgb" "BEGIN { split(c, v, \" \"); r = v[1]; g = v[2]; b = v[3]; exit !($4) }"; then
    pass "$5 ($rgb)"
  else
    flunk "$5: ($2, $3) is $rgb"
  fi
}
for shot in shot.png zh.png; do
  # The plate is 240 wide: 392 to 632 when centred.
  for x in 404 512 620; do
    probe_is $shot $x 34 "r > 50 && r < 110 && b > r" "$shot: the coin plate at the top, over x $x"
  done
  probe_is $shot 388 34 "r < 10 && g < 10 && b < 10" "$shot: and not left of 392"
  probe_is $shot 636 34 "r < 10 && g < 10 && b < 10" "$shot: nor right of 632"
  probe_is $shot 512 740 "b > 25 && b > r" "$shot: the toast on the bottom edge, under the mask"
  probe_is $shot 200 62 "g > 50 && g > r + 20" "$shot: the loading bar half-way (under the mask)"
  probe_is $shot 320 62 "r < 10 && g < 10 && b < 10" "$shot: and empty beyond"
  probe_is $shot 512 600 "r < 70 && g < 70 && b < 70" "$shot: the screen below is dimmed"
done
probe_is shot_1.png 512 600 "r < 10 && g < 10 && b < 10" "closed: no mask left"
probe_is shot_1.png 512 20 "r < 10 && g < 10 && b < 10" "closed: the coin plate went with the dialog"

# --- The swipe pager.
ui_start pager
drag 700 384 300 384
sleep 1
ui_shot
ui_stop
cp "$work/shot_1.png" "$art/pager.png"
if grep -Eq '^page (2 x=-488|3 x=-976)$' "$work/out"; then pass "the strip rests on a page: $(grep '^page' "$work/out" | tr '\n' ' ')"
else flunk "the strip did not come to rest on a page: $(tr '\n' ' ' <"$work/out")"; fi
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
