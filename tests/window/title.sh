#!/usr/bin/env bash
# The title in a real window under Xvfb, tried as a new player would, on fresh documents:
# quop --windowed opens the title (backdrop, grass, the boy with his guitar, the logo, Play);
# a click on the gear fans the seven options out; a click on the music switch turns it off,
# and the next run shows it off; Help takes the logo away for the help gallery
# Enter on a fresh save starts the game (its first intro); a Chinese device shows
# the Chinese logo.
# Screenshots are kept in <build>/artifacts/title/.
# Usage: title.sh QUOP_BINARY BUILD_DIR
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
art="$build/artifacts/title"
rm -rf "$art" && mkdir -p "$art"

# start DOCS [ARGS...]: the game on its own documents folder, up to the title's logo at rest.
start() {
  local docs=$1
  shift
  : >"$work/log"
  "$quop" --windowed --device "documents=$work/$docs" --log-level info "$@" >"$work/log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 300); do
    if grep -q "Title: entered" "$work/log" 2>/dev/null; then
      window=$(xdotool search --name '^quop$' 2>/dev/null | head -1)
      [ -n "$window" ] && break
    fi
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAIL: the title did not come up"
    tail -20 "$work/log"
    exit 1
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1.5  # the logo's drop
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
shot() {  # shot NAME: the window as it shows now, kept as an artifact
  sleep 0.6
  import -window "$window" "$work/$1.png"
  cp "$work/$1.png" "$art/$1.png"
}
click() {  # click X Y
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
press() { xdotool key --window "$window" "$1"; }
# Whether a point near (x, y) has the colour named.
near() {  # near SHOT X Y COLOUR
  local dx dy r g b
  for ((dy = -24; dy <= 24; dy += 6)); do
    for ((dx = -24; dx <= 24; dx += 6)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        boy) [ "$b" -gt 150 ] && [ $((b - r)) -gt 100 ] && [ $((b - g)) -gt 50 ] && return 0 ;;
        grass) [ "$g" -gt 120 ] && [ $((g - r)) -gt 40 ] && [ $((g - b)) -gt 40 ] && return 0 ;;
        on) [ "$g" -gt 160 ] && [ "$r" -lt 120 ] && [ "$b" -lt 110 ] && return 0 ;;
        off) [ "$r" -gt 150 ] && [ $((b - r)) -gt 5 ] && [ $((b - r)) -lt 40 ] && [ $((g - r)) -lt 20 ] && return 0 ;;
        purple) [ "$r" -gt 100 ] && [ "$b" -gt 150 ] && [ "$g" -lt 110 ] && return 0 ;;
        pink) [ "$r" -gt 200 ] && [ "$g" -lt 130 ] && [ "$b" -gt 130 ] && return 0 ;;
        orange) [ "$r" -gt 220 ] && [ "$g" -gt 100 ] && [ "$g" -lt 190 ] && [ "$b" -lt 90 ] && return 0 ;;
        blue) [ "$b" -gt 180 ] && [ "$r" -lt 110 ] && return 0 ;;
      esac
    done
  done
  return 1
}
# The points of a 13 x 10 grid over the window that are not black.
drawn() {  # drawn SHOT
  local n=0 x y
  for ((y = 40; y < 768; y += 80)); do
    for ((x = 40; x < 1024; x += 80)); do
      [ "$(probe "$1" $x $y)" != "0 0 0" ] && n=$((n + 1))
    done
  done
  echo $n
}
# Whether the box of 40 x 40 around (x, y) looks the same in two shots.
same() {  # same SHOT1 SHOT2 X Y
  local dx dy
  for ((dy = -20; dy <= 20; dy += 10)); do
    for ((dx = -20; dx <= 20; dx += 10)); do
      [ "$(probe "$1" $(($3 + dx)) $(($4 + dy)))" = "$(probe "$2" $(($3 + dx)) $(($4 + dy)))" ] || return 1
    done
  done
  return 0
}

# Where the title's widgets stand on the 1024 x 768 window: the gear, the seven options
# fanned out (the column below it, Help and Credits to its right), Play and the logo.
gear="94 78"
sfx="88 156" music="88 240" facebook="94 330" twitter="94 414" more="88 492"
help="172 72" credits="256 72"
play="512 392" logo="512 170"

# --- A first run: the title as a new player sees it.
start d1
shot title
n=$(drawn title.png)
[ "$n" -ge 125 ] && pass "the scene covers the window ($n of 130)" || flunk "only $n of 130 points drawn"
near title.png 30 738 grass && near title.png 994 738 grass && pass "grass in both bottom corners" ||
  flunk "no grass in a bottom corner"
near title.png 350 620 boy && pass "the boy with his guitar" || flunk "no boy at (350, 620)"
near title.png $play on && pass "the Play button" || flunk "no Play button at ($play)"
# Closed, the options lie under the gear: nothing of them shows beside it.
near title.png $help purple && flunk "Help shows with the folder closed" || pass "the folder is closed"

# The gear fans the seven options out.
click $gear
shot folder
near folder.png $sfx on && pass "the sound switch, on" || flunk "no sound switch at ($sfx)"
near folder.png $music on && pass "the music switch, on" || flunk "no music switch at ($music)"
near folder.png $facebook blue && pass "the first social button" || flunk "no social button at ($facebook)"
near folder.png $twitter blue && pass "the second social button" || flunk "no social button at ($twitter)"
near folder.png $more orange && pass "more games" || flunk "no more-games button at ($more)"
near folder.png $help purple && pass "Help beside the gear" || flunk "no Help at ($help)"
near folder.png $credits pink && pass "Credits beside Help" || flunk "no Credits at ($credits)"

# The music switch: off, and kept.
click $music
shot music_off
near music_off.png $music off && pass "the music switch shows off" || flunk "the music switch still shows on"

# Help: the logo leaves for the help gallery (tests/window/cards.sh looks at the gallery).
click $help
shot help
same folder.png help.png $logo && flunk "Help left the logo standing" ||
  pass "Help takes the logo away for the gallery"
stop

# --- The same documents again: the music switch shows off.
start d1
press a
shot reopened
near reopened.png $music off && pass "a new run shows the music off" || flunk "the music is on again"
near reopened.png $sfx on && pass "and the sound effects still on" || flunk "the sound effects changed"
stop

# --- A fresh save: Enter plays, through the first world's intro.
start d2
press Return
for _ in $(seq 100); do
  grep -q "Cutscene: cutscene_1 entered" "$work/log" && break
  sleep 0.1
done
grep -q "Cutscene: cutscene_1 entered" "$work/log" && pass "Enter on a fresh save starts the intro" ||
  flunk "Enter did not start the game"
stop

# --- A Chinese device: the Chinese logo, the same menu.
start d3 --device language=zh-Hans
shot title_zh
same title.png title_zh.png $logo && flunk "the Chinese logo looks like the English one" ||
  pass "the Chinese logo"
near title_zh.png $play on && pass "the same Play button" || flunk "no Play button in Chinese"
stop

[ $fail -eq 0 ] && echo "title window test passed"
exit $fail
