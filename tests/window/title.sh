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
source "$here/game_window.bash"

art="$build/artifacts/title"
rm -rf "$art" && mkdir -p "$art"

# start DOCS [ARGS...]: the game on its own documents folder, up to the title's logo at rest.
start() {
  local docs=$1
  shift
  start_game "Title: entered" --windowed --device "documents=$work/$docs" --log-level info "$@"
  sleep 1.5  # the logo's drop
}
# look NAME: a screenshot once the screen has settled (its buttons pop for half a second).
look() {
  sleep 0.6
  shot "$1"
}
# The colours that the probes look for within 24 pixels of a point (near SHOT X Y is_... 24).
is_boy() { [ "$3" -gt 150 ] && [ $(($3 - $1)) -gt 100 ] && [ $(($3 - $2)) -gt 50 ]; }
is_grass() { [ "$2" -gt 120 ] && [ $(($2 - $1)) -gt 40 ] && [ $(($2 - $3)) -gt 40 ]; }
is_on() { [ "$2" -gt 160 ] && [ "$1" -lt 120 ] && [ "$3" -lt 110 ]; }
is_off() { [ "$1" -gt 150 ] && [ $(($3 - $1)) -gt 5 ] && [ $(($3 - $1)) -lt 40 ] && [ $(($2 - $1)) -lt 20 ]; }
is_purple() { [ "$1" -gt 100 ] && [ "$3" -gt 150 ] && [ "$2" -lt 110 ]; }
is_pink() { [ "$1" -gt 200 ] && [ "$2" -lt 130 ] && [ "$3" -gt 130 ]; }
is_orange() { [ "$1" -gt 220 ] && [ "$2" -gt 100 ] && [ "$2" -lt 190 ] && [ "$3" -lt 90 ]; }
is_blue() { [ "$3" -gt 180 ] && [ "$1" -lt 110 ]; }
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
look title
n=$(drawn title.png)
[ "$n" -ge 125 ] && pass "the scene covers the window ($n of 130)" || flunk "only $n of 130 points drawn"
near title.png 30 738 is_grass 24 && near title.png 994 738 is_grass 24 && pass "grass in both bottom corners" ||
  flunk "no grass in a bottom corner"
near title.png 350 620 is_boy 24 && pass "the boy with his guitar" || flunk "no boy at (350, 620)"
near title.png $play is_on 24 && pass "the Play button" || flunk "no Play button at ($play)"
# Closed, the options lie under the gear: nothing of them shows beside it.
near title.png $help is_purple 24 && flunk "Help shows with the folder closed" || pass "the folder is closed"

# The gear fans the seven options out.
click $gear
look folder
near folder.png $sfx is_on 24 && pass "the sound switch, on" || flunk "no sound switch at ($sfx)"
near folder.png $music is_on 24 && pass "the music switch, on" || flunk "no music switch at ($music)"
near folder.png $facebook is_blue 24 && pass "the first social button" || flunk "no social button at ($facebook)"
near folder.png $twitter is_blue 24 && pass "the second social button" || flunk "no social button at ($twitter)"
near folder.png $more is_orange 24 && pass "more games" || flunk "no more-games button at ($more)"
near folder.png $help is_purple 24 && pass "Help beside the gear" || flunk "no Help at ($help)"
near folder.png $credits is_pink 24 && pass "Credits beside Help" || flunk "no Credits at ($credits)"

# The music switch: off, and kept.
click $music
look music_off
near music_off.png $music is_off 24 && pass "the music switch shows off" || flunk "the music switch still shows on"

# Help: the logo leaves for the help gallery (tests/window/cards.sh looks at the gallery).
click $help
look help
same folder.png help.png $logo && flunk "Help left the logo standing" ||
  pass "Help takes the logo away for the gallery"
stop_game

# --- The same documents again: the music switch shows off.
start d1
press a
look reopened
near reopened.png $music is_off 24 && pass "a new run shows the music off" || flunk "the music is on again"
near reopened.png $sfx is_on 24 && pass "and the sound effects still on" || flunk "the sound effects changed"
stop_game

# --- A fresh save: Enter plays, through the first world's intro.
start d2
press Return
for _ in $(seq 100); do
  grep -q "Cutscene: cutscene_1 entered" "$work/log" && break
  sleep 0.1
done
grep -q "Cutscene: cutscene_1 entered" "$work/log" && pass "Enter on a fresh save starts the intro" ||
  flunk "Enter did not start the game"
stop_game

# --- A Chinese device: the Chinese logo, the same menu.
start d3 --device language=zh-Hans
look title_zh
same title.png title_zh.png $logo && flunk "the Chinese logo looks like the English one" ||
  pass "the Chinese logo"
near title_zh.png $play is_on 24 && pass "the same Play button" || flunk "no Play button in Chinese"
stop_game

[ $fail -eq 0 ] && echo "title window test passed"
exit $fail
