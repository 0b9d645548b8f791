#!/usr/bin/env bash
# World and level selection in a real window under Xvfb, tried as a new player would: a fresh
# save goes through the first intro into level 1-1; the next run's Play opens the carousel
# (worlds 3 and 4 priced, 0/300), a drag shows world 2 and one back shows world 1 again, a
# click on world 1 opens its grid (16 to 20 locked, the extra row), tile 1 starts the level
# and leaving it shows the grid again. A save with 100 coins buys 1-16 (both dialogs shot);
# the same road with arrows, Enter and Backspace only; the Chinese names.
# Screenshots are kept in <build>/artifacts/selection/.
# Usage: select.sh QUOP_BINARY BUILD_DIR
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

art="$build/artifacts/selection"
rm -rf "$art" && mkdir -p "$art"
log="$work/log"

start() {  # start DOCS [ARGS...]: the game on its documents folder, up to the title at rest
  local docs=$1
  shift
  start_game "Title: entered" --windowed --device "documents=$work/$docs" --log-level info "$@"
  sleep 1.5
}
look() {  # look NAME: a screenshot once the screen's moves have settled
  sleep 1.2
  shot "$1"
}
drag() {  # drag X1 Y1 X2 Y2: a quick swipe across the carousel
  local i
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.02
  done
  xdotool mouseup 1
}
tap() { press "$1"; sleep 0.3; }  # a key, and the time its move takes
# A direction held long enough for the grid's first step (its second update), then let go.
hold() { xdotool keydown --window "$window" "$1"; sleep 0.15; xdotool keyup --window "$window" "$1"; sleep 0.3; }
rgb() { probe "$1" "$2" "$3"; }
# Colours of the tiles and cards: open tiles blue, coin-locked grey, key-locked purple, the
# padlock yellow, the card's panel slate blue.
is() {  # is SHOT X Y KIND
  local r g b
  read -r r g b < <(rgb "$1" "$2" "$3")
  case $4 in
    open) [ "$b" -gt 180 ] && [ "$r" -lt 110 ] ;;
    grey) [ "$r" -gt 110 ] && [ "$r" -lt 160 ] && [ $((b - r)) -lt 25 ] && [ $((r - b)) -lt 25 ] ;;
    extra) [ "$b" -gt 110 ] && [ $((b - g)) -gt 25 ] && [ "$r" -gt 80 ] && [ "$r" -lt 130 ] ;;
    padlock) [ "$r" -gt 200 ] && [ "$g" -gt 160 ] && [ "$b" -lt 110 ] ;;
    card) [ "$b" -gt 130 ] && [ "$b" -gt $((r + 40)) ] && [ "$r" -lt 110 ] ;;
    hills) [ "$g" -gt 150 ] && [ "$r" -lt 120 ] && [ "$b" -lt 120 ] ;;
    dim) [ $((r + g + b)) -lt 330 ] ;;
  esac
}
# Tile n's centre on the 1024 x 768 window.
tile() {
  local n=$1 row col x y
  row=$(((n - 1) / 5)) col=$(((n - 1) % 5))
  x=$((74 + col * 182 + 84)) y=$((140 + row * 90 + 42))
  [ "$row" -ge 4 ] && y=$((140 + 3 * 90 + 128 + 42))
  echo "$x $y"
}
card="512 420"     # the centred world card's thumbnail
panel="400 560"    # a point of its panel
side="900 560"     # the card to its right
play="512 392"     # Play on the title
back="198 694"     # the back button
# A level of the grid started, played a moment, then left through the pause menu's QUIT.
leave_level() {
  wait_count "Load next level: 1-1" 1 200 || { flunk "level 1-1 did not load"; return; }
  sleep 2
  tap space  # dismisses the level's first-visit card, or ends the camera tour
  sleep 1
  tap space  # ends the tour, or taps once in play
  sleep 1
  tap l
  wait_count "Pause menu: open" 1 100 || { flunk "no pause menu in the level"; return; }
  sleep 1  # the menu's drop
  tap Right
  tap Return
  if wait_count "Level selection: grid of world 1 shows" 2 200; then
    pass "leaving the level opens the grid"
  else
    flunk "leaving the level did not open the grid"
    tail -15 "$log"
  fi
}

# --- A new player: the first intro, then level 1-1.
start d1
tap Return
wait_count "Cutscene: cutscene_1 entered" 1 100 && pass "Play on a fresh save: the intro" || flunk "no intro"
sleep 1
tap space
sleep 0.5
tap space
wait_count "Load next level: 1-1" 1 200 && pass "the intro leads into 1-1" || flunk "no level after the intro"
sleep 1
stop_game

# --- The next run: Play opens world selection.
start d1
click $play
wait_count "Level selection: world selection shows" 1 100 && pass "Play opens world selection" ||
  flunk "Play did not open world selection"
look carousel
is carousel.png $panel card && is carousel.png $card hills && pass "world 1's card in the middle" ||
  flunk "world 1's card is not in the middle"
drag 800 420 300 420
look dragged
is dragged.png $panel card && pass "the drag rests on a card" || flunk "the drag rests on no card"
is dragged.png $card hills && flunk "the drag left world 1 in the middle" || pass "the drag shows world 2"
drag 300 420 800 420
look dragged_back
is dragged_back.png $panel card && is dragged_back.png $card hills && pass "dragged back: world 1 again" ||
  flunk "dragged back: not world 1"
click $side
look side_card
is side_card.png $panel card && ! is side_card.png $card hills && pass "a click on the side card centres it" ||
  flunk "the side card did not come"
click 120 560
look world1_again
is world1_again.png $card hills && pass "and the one on the left brings world 1 back" ||
  flunk "the left card did not come back"
click $card
wait_count "Level selection: grid of world 1 shows" 1 100 && pass "world 1's card opens its grid" ||
  flunk "world 1's card opened no grid"
look grid
is grid.png $(tile 1) open && is grid.png $(tile 15) open && pass "tiles 1 to 15 open" ||
  flunk "tiles 1 to 15 not open"
locked=1
for n in 16 17 18 19 20; do is grid.png $(tile $n) grey || locked=0; done
[ "$locked" = 1 ] && pass "tiles 16 to 20 locked by coins" || flunk "tiles 16 to 20 not coin-locked"
extras=1
for n in 21 22 23 24 25; do is grid.png $(( $(tile $n | cut -d' ' -f1) - 50 )) $(tile $n | cut -d' ' -f2) extra || extras=0; done
[ "$extras" = 1 ] && pass "the extra row, locked by keys" || flunk "no locked extra row"
click $(tile 1)
wait_count "Level selection: starts level 1-1" 1 100 && pass "tile 1 starts 1-1" || flunk "tile 1 started nothing"
leave_level
look grid_again
is grid_again.png $(tile 1) open && pass "the grid is back" || flunk "no grid after the level"
click $back
look back_to_carousel
is back_to_carousel.png $panel card && pass "back: the carousel" || flunk "back: no carousel"
click $back
wait_count "Title: entered" 1 100 && sleep 1
stop_game

# --- A save with 100 coins buys 1-16.
mkdir -p "$work/d2"
"$build/select_save" "$work/d2" 100 0 || flunk "the prepared save was not written"
start d2
click $play
wait_count "Level selection: world selection shows" 1 100
sleep 1.5  # the page's drop
click $card
wait_count "Level selection: grid of world 1 shows" 1 100
sleep 1.5
click $(tile 16)
look buy_dialog
is buy_dialog.png 60 300 dim && pass "the unlock dialog dims the screen" || flunk "no dialog over the grid"
tap Left
tap Return
wait_count "Level selection: level 1-16 bought" 1 100 && pass "YES buys 1-16" || flunk "1-16 was not bought"
look bought_dialog
tap Return
look bought
is bought.png $(tile 16) open && pass "tile 16 is open" || flunk "tile 16 still locked"
click $(tile 16)
wait_count "Level selection: starts level 1-16" 1 100 && pass "tile 16 starts its level" ||
  flunk "tile 16 started nothing"
sleep 1
stop_game

# --- Keys only: arrows, Enter and Backspace.
start d1
tap Return
wait_count "Level selection: world selection shows" 1 100 && pass "Enter opens world selection" ||
  flunk "Enter opened no world selection"
sleep 1.5  # the page's drop
tap Right
look keys_world2
tap Left
sleep 1  # the slide back (a key during a slide is dropped)
tap Return
wait_count "Level selection: grid of world 1 shows" 1 100 && pass "Enter opens world 1's grid" ||
  { flunk "Enter opened no grid"; tail -15 "$log"; }
sleep 1.5
hold Right
hold Down
look keys_focus
hold Up
hold Left
sleep 0.5
tap Return
wait_count "Level selection: starts level 1-1" 1 100 && pass "Enter on the first tile starts 1-1" ||
  flunk "Enter started nothing"
leave_level
tap BackSpace
look keys_back
tap BackSpace
wait_count "Title: entered" 1 100 && sleep 1
grep -q "menu state 3 on top" "$log" && pass "Backspace goes back page by page" || true
stop_game

# --- Chinese names.
start d1 --device language=zh-Hans
tap Return
wait_count "Level selection: world selection shows" 1 100
look carousel_zh
tap Return
wait_count "Level selection: grid of world 1 shows" 1 100
look grid_zh
stop_game

exit $fail
