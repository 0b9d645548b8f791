#!/usr/bin/env bash
# The widgets in a real window under Xvfb: a button, a text button, a check box and an
# animation widget on a test screen. xdotool clicks each at its place and drags the button off
# before releasing it (no click); screenshots before and after are kept in
# <build>/artifacts/ui/.
# Usage: ui_widgets.sh QUOP_BINARY BUILD_DIR
set -u
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2" ui_screen
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool
source "$here/ui_driver.bash"

ui_start widgets
# The button (72 x 72 at 100, 100), the text button (220 x 76 at 300, 100), the check box
# (72 x 72 at 100, 300) and the trophy (72 x 72 centred on 450, 336).
click 136 136
click 410 138
click 136 336
click 450 336
drag 136 136 600 600  # pressed on the button, released far from it: no click
ui_shot
ui_stop

fail=0
expect_lines "click button" "click text button" "check box on" "click animation"
art="$build/artifacts/ui"
mkdir -p "$art"
cp "$work/shot.png" "$art/widgets.png"
cp "$work/shot_1.png" "$art/widgets_clicked.png"
# The check box's picture: grey while off, green once on.
before=$(probe shot.png 116 352)
after=$(probe shot_1.png 116 352)
read -r r g b <<<"$after"
if [ "$g" -gt 150 ] && [ $((g - r)) -gt 40 ]; then pass "the check box shows on ($before, then $after)"; else flunk "the check box is not green after its click ($before, then $after)"; fi
for at in "136 136" "410 138" "450 336"; do
  [ "$(probe shot.png $at)" != "0 0 0" ] && pass "drawn at $at" || flunk "nothing drawn at $at"
done
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
