#!/usr/bin/env bash
# The text-entry dialog in a real window under Xvfb: xdotool clicks into the field, types
# "Tom", Backspace and "my" through the X keyboard, and clicks OK: the confirm handler gets
# "Tomy". A click outside the dialog changes nothing. The screenshot, with the caret showing
# after the text, is kept in <build>/artifacts/ui/input.png.
# Usage: ui_input.sh QUOP_BINARY BUILD_DIR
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

# The dialog stands at the centre of the 1024 x 768 window; its field is at the left of it.
ui_start input
field_x=$(sed -n 's/^field \([0-9]*\) \([0-9]*\)$/\1/p' "$work/out")
field_y=$(sed -n 's/^field \([0-9]*\) \([0-9]*\)$/\2/p' "$work/out")
ok_x=$(sed -n 's/^ok \([0-9]*\) \([0-9]*\)$/\1/p' "$work/out")
ok_y=$(sed -n 's/^ok \([0-9]*\) \([0-9]*\)$/\2/p' "$work/out")
click 60 60      # outside the dialog, over the mask: nothing
click "$field_x" "$field_y"
xdotool type --window "$window" --delay 120 "Tom"
press_key BackSpace
xdotool type --window "$window" --delay 120 "my"
# The caret blinks (hidden for the first half second of each 1.5 s): shots until one shows it.
for try in 1 2 3 4; do
  ui_shot
  grep '^caret ' "$work/err" | tail -1 | grep -q ' shown$' && break
  sleep 0.4
done
click "$ok_x" "$ok_y"
sleep 0.3
ui_stop
shot=shot_$(grep -c '^shot$' "$work/out").png
cp "$work/$shot" "$art/input.png"
got=$(grep -v '^ready$\|^shot$\|^field \|^ok ' "$work/out")
if [ "$got" = "confirm Tomy" ]; then pass "the confirm handler got: $got"
else flunk "the handlers printed '$(tr '\n' ',' <<<"$got")', expected 'confirm Tomy'"; fi
# The caret showing in the screenshot, dark, just after the text.
read -r _ caret_x caret_y caret_state < <(grep '^caret ' "$work/err" | tail -1)
if [ "${caret_state:-}" = shown ]; then
  rgb=$(probe "$shot" $((caret_x + 3)) $((caret_y + 20)))
  if awk -v c="$rgb" 'BEGIN { split(c, v, " "); exit !(v[1] < 90 && v[2] < 90 && v[3] < 90) }'; then
    pass "the caret is drawn after the text ($caret_x, $caret_y: $rgb)"
  else
    flunk "no caret at ($caret_x, $caret_y): $rgb"
  fi
else
  flunk "the caret was not showing in the screenshot: ${caret_state:-no report}"
fi
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
