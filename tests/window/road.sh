#!/usr/bin/env bash
# The whole road a new player takes, in a real window under Xvfb with a window manager, the
# game in real time on a fresh documents folder, every level it opens played from a small
# level file written here (flat ground, three stars and twelve coins on the hero's way, the
# goal), so that one key ends each camera tour and the hero walks to the goal by himself.
# 1. The title; Play: the first intro, a key (its last picture), a key: the loader, level
#    1-1's first-time card (a key), the level with its banner and tip; a key ends the tour.
# 2. The pause button opens the pause menu; Backspace resumes; another window taking the
#    focus opens it too.
# 3. The goal: the results mid-tally and complete; NEXT: 1-2 and its results; SHOP: the title
#    with the shop over the logo and the coins earned on its plate; costume 2 unlocked and
#    equipped; back: the logo.
# 4. Play: world selection, world 1's grid with 1-1 and 1-2 starred; tile 3: the hero wears
#    costume 2; QUIT in the pause menu: the grid again; back, back: the logo.
# 5. The options, Credits: the roll, the strip and the tableau; Back: the logo.
# The key-handler stack is as deep at every return to the logo as at the first title, and
# the save file holds what was played.
# Screenshots are kept in <build>/artifacts/road/.
# Usage: road.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2" quop_levels read_save
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import xmessage
source "$here/game_window.bash"

art="$build/artifacts/road"
rm -rf "$art" && mkdir -p "$art"
docs="$work/docs"
other=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$other" ] && kill "$other" 2>/dev/null;
  kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT

# --- Colours, each a test of "R G B".
is_orange() { [ "$1" -gt 220 ] && [ "$2" -gt 120 ] && [ "$2" -lt 200 ] && [ "$3" -lt 90 ]; }
is_amber() { [ "$1" -gt 200 ] && [ "$2" -gt 120 ] && [ "$2" -lt 170 ] && [ "$3" -lt 70 ]; }
is_red() { [ "$1" -gt 180 ] && [ "$2" -lt 100 ] && [ "$3" -lt 100 ]; }
is_gold() { [ "$1" -gt 200 ] && [ "$2" -gt 170 ] && [ "$3" -lt 150 ]; }
is_sky() { [ "$3" -gt 200 ] && [ "$1" -lt 140 ]; }
is_cream() { [ "$1" -gt 240 ] && [ "$2" -gt 225 ] && [ "$3" -gt 200 ] && [ "$3" -lt 240 ]; }
is_slate() { [ "$1" -lt 80 ] && [ "$2" -lt 95 ] && [ "$3" -gt 90 ] && [ "$3" -lt 130 ]; }
is_green() { [ "$2" -gt 150 ] && [ "$2" -gt $(($1 + 40)) ] && [ "$2" -gt $(($3 + 40)) ]; }
is_blue() { [ "$3" -gt 150 ] && [ "$3" -gt $(($1 + 60)) ]; }
is_brown() { [ "$1" -gt 90 ] && [ "$1" -lt 160 ] && [ "$2" -gt 50 ] && [ "$2" -lt 110 ] && [ "$3" -lt 60 ]; }
is_white() { [ "$1" -gt 220 ] && [ "$2" -gt 220 ] && [ "$3" -gt 220 ]; }
is_dark() { [ $(($1 + $2 + $3)) -lt 60 ]; }

# --- The screens, each a test of a screenshot.
logo() { near "$1" 255 172 is_orange 6 && near "$1" 700 170 is_orange 6; }  # the title's logo
# The title at rest: the logo, the gear's rim clear of a screen's buttons on their way out.
title_rests() { logo "$1" && is_blue $(probe "$1" 94 50); }
intro_show() { near "$1" 300 330 is_sky; }                  # the intro's first panel
intro_end() { near "$1" 770 650 is_gold 20; }                 # the star of its last
loader() { near "$1" 400 362 is_green 10 && near "$1" 512 100 is_dark; }  # the loading bar
card() { near "$1" 220 400 is_cream 6; }                    # a first-time card
in_tour() { near "$1" 512 27 is_red && near "$1" 300 700 is_slate 6 && ! near "$1" 968 36 is_orange 8; }
hud() { near "$1" 512 40 is_brown 6 && near "$1" 968 36 is_orange 8; }  # star plate, pause
paused() { is_blue $(probe "$1" 330 400) && ! near "$1" 968 36 is_orange 8; }
tally() { near "$1" 300 450 is_slate 30 && near "$1" 512 110 is_gold 60; }  # results panel
complete() { tally "$1" && near "$1" 750 250 is_red; }       # the new-high-score banner
shop_open() { is_blue $(probe "$1" 870 125) && is_amber $(probe "$1" 750 540) && ! logo "$1"; }
worlds() { is_blue $(probe "$1" 400 560) && near "$1" 512 420 is_green 10; }
starred() { near "$1" "$2" "$3" is_gold 20; }
grid() { starred "$1" 200 180 && starred "$1" 382 180 && ! starred "$1" 564 180; }
options() { near "$1" 256 72 is_white 10 && near "$1" 94 150 is_green 10; }
roll() { near "$1" 512 40 is_sky 24 && near "$1" 885 180 is_red 24 &&
  near "$1" 512 450 is_white 150 && near "$1" 150 697 is_orange 24; }

# at_logo STEP: the logo shows again and the key-handler stack is as deep as at the first
# title.
at_logo() {
  shot_until "$1" title_rests && pass "$1: the logo" || flunk "$1: no logo"
  [ "$(depth)" = "$title_depth" ] && pass "$1: $title_depth key handlers, as at the first title" ||
    flunk "$1: $(depth) key handlers, $title_depth at the first title"
}
# into_play LEVEL CARD: LEVEL loads, its first-time card CARD (0: none) is dismissed by a
# key, the tour shows with the banner and the tip, and a key ends it: the HUD.
into_play() {
  wait_log "Load next level: $1" 300 && pass "$1 loads" || flunk "$1 does not load"
  if [ "$2" != 0 ]; then
    wait_log "Tutorial card $2 open" 300 && shot_until "card_$1" card &&
      pass "$1: its first-time card" || flunk "$1: no first-time card"
    until_log "Tutorial card $2 dismissed" 1 press space && pass "$1: a key dismisses the card" ||
      flunk "$1: the card stays"
  fi
  shot_until "tour_$1" in_tour && pass "$1: the tour with the banner and the tip" ||
    flunk "$1: no banner and tip"
  press space
  shot_until "play_$1" hud && pass "$1: a key ends the tour; the HUD" || flunk "$1: no HUD"
}
# results LEVEL N: the N-th clear, the tally part-way and then complete.
results() {
  wait_count "hudOnLevelClear" "$2" 300 && pass "$1: the hero walks to the goal" ||
    flunk "$1: no clear"
  shot_until "tally_$1" tally && ! complete "tally_$1.png" && pass "$1: the tally part-way" ||
    flunk "$1: no tally running"
  shot_until "results_$1" complete && pass "$1: the tally complete" || flunk "$1: no complete tally"
}

# --- The fixture level: flat ground, three stars and twelve coins on the way to the goal.
mkdir -p "$work/src"
cat >"$work/src/1-1.yaml" <<'LEVEL'
title: Road
spawn: [300, 560]
goal: [2600, 560]
ground:
  - {from: -400, to: 3200, top: 600, bottom: 680}
stars: [[700, 560], [1300, 560], [1900, 560]]
coins: [{x: 500, y: 565, count: 12, dx: 150}]
LEVEL
"$build/quop_levels" build --data "$build/data" --out "$work" "$work/src/1-1.yaml" >/dev/null ||
  { echo "FAIL: the fixture level could not be built"; exit 1; }
fixture=$work/level_1-1.dat

# === Run 1: a new player.
start_game "Title: entered" --windowed --device "documents=$docs" --log-level debug \
  --level-file "$fixture"
shot_until title title_rests && pass "the title with its logo" || flunk "the title shows no logo"
title_depth=$(depth)
[ -n "$title_depth" ] && pass "the first title: $title_depth key handlers" ||
  flunk "no key-handler depth in the log"

# 1. Play on a fresh save: the first intro, then level 1-1.
until_log "Cutscene: cutscene_1 entered" 1 press Return && pass "Play: the first intro" ||
  flunk "Play started no intro"
shot_until intro intro_show && pass "the intro mid-show" || flunk "no intro picture"
until_log "ends its show at a press" 1 press space && pass "a key ends the intro's show" ||
  flunk "the key did not end the show"
shot_until intro_last intro_end && pass "the intro's last picture" || flunk "no last picture"
press space
wait_log "goes on to the episode's first level" && pass "a key leaves the intro" ||
  flunk "the intro stays"
shot_until loader loader && pass "the loader" || flunk "no loader seen"
into_play 1-1 1

# 2. The pause menu, by its button and by a focus loss.
until_log "Pause menu: open" 1 click 968 36 && pass "the pause button opens the menu" ||
  flunk "the pause button opened no menu"
shot_until pause paused && pass "pause: the menu over the level" || flunk "pause: no menu"
until_log "Pause menu: resume" 1 press BackSpace && pass "Backspace resumes" || flunk "no resume"
shot_until resumed hud && pass "resumed: the HUD again" || flunk "resumed: no HUD"
xmessage -name quop_other -geometry 200x80+1060+880 "another window" &
other=$!
owin=""
for _ in $(seq 50); do
  owin=$(xdotool search --name '^quop_other$' 2>/dev/null | head -1)
  [ -n "$owin" ] && break
  sleep 0.1
done
lose_focus() {
  xdotool windowfocus --sync "$owin" 2>/dev/null
  xdotool windowfocus --sync "$window" 2>/dev/null
}
until_log "Pause menu: open" 2 lose_focus && pass "another window's focus opens the menu" ||
  flunk "a focus loss opened no menu"
shot_until pause_focus paused || flunk "focus loss: no menu"
kill "$other" 2>/dev/null
other=""
xdotool windowfocus --sync "$window" 2>/dev/null
until_log "Pause menu: resume" 2 press BackSpace || flunk "no second resume"

# 3. The goal, the results, NEXT, the results of 1-2, SHOP.
results 1-1 1
until_log "Load next level: 1-2" 1 click 890 706 && pass "NEXT: level 1-2" || flunk "NEXT: no 1-2"
into_play 1-2 2
results 1-2 2
until_log "Shop: open" 1 click 388 706 && pass "SHOP: the shop" || flunk "SHOP: no shop"
wait_count "Title: entered" 2 && pass "SHOP: the title opens under it" || flunk "SHOP: no title"
shot_until shop shop_open && pass "shop: over the title, the logo gone" || flunk "shop: not shown"
until_log "Shop: selected 200-0" 1 click 802 113 && pass "the shop tab" || flunk "no shop tab"
until_log "Shop: selected 200-2" 1 click 750 240 && pass "costume 2 chosen" || flunk "costume 2 not chosen"
shot costume_2
# UNLOCK: its dialog (a key handler of its own); YES.
handlers=$(log_count "Key handlers: ")
click 250 634
wait_count "Key handlers: " $((handlers + 1)) || flunk "UNLOCK opened no dialog"
until_log "Shop: bought 200-2" 1 click 380 530 && pass "costume 2 unlocked" || flunk "costume 2 not bought"
earned=$(grep -o "Shop: bought 200-2, [0-9]* coins left" "$work/log" | grep -o "[0-9]* coins" | grep -o "[0-9]*")
[ "${earned:-0}" = 28 ] && pass "48 coins earned, 28 left after the costume" ||
  flunk "coins left after the costume: ${earned:-none}, 28 expected"
until_log "Shop: wearing 200-2" 1 click 250 634 && pass "costume 2 equipped" || flunk "costume 2 not equipped"
shot equipped
until_log "Shop: closed" 1 click 140 722 && pass "back closes the shop" || flunk "the shop stays"
at_logo after_shop

# 4. Play: world selection, world 1's grid, level 1-3 in costume 2, QUIT, back, back.
until_log "world selection shows" 1 click 512 392 && pass "Play: world selection" ||
  flunk "Play: no world selection"
shot_until worlds worlds && pass "world 1's card in the middle" || flunk "no world card"
until_log "grid of world 1 shows" 1 click 512 420 && pass "world 1's card: its grid" || flunk "no grid"
shot_until grid grid && pass "the grid: 1-1 and 1-2 starred, 1-3 not" || flunk "the grid's stars are wrong"
until_log "starts level 1-3" 1 click 564 182 && pass "tile 3 starts 1-3" || flunk "tile 3 started nothing"
into_play 1-3 3
grep -q "hero_2/walking" "$work/log" && pass "1-3: the hero wears costume 2" ||
  flunk "1-3: the hero does not wear costume 2"
until_log "Pause menu: open" 3 press l && pass "L: the pause menu" || flunk "L: no pause menu"
shot_until pause_1-3 paused || flunk "1-3: no pause menu"
press Right
until_log "Pause menu: quit" 1 press Return && pass "QUIT" || flunk "QUIT did nothing"
wait_count "grid of world 1 shows" 2 300 && pass "QUIT: world 1's grid again" || flunk "QUIT: no grid"
shot_until grid_again grid || flunk "no grid after QUIT"
until_log "world selection shows" 2 click 198 694 && pass "back: world selection" || flunk "back: no worlds"
shot_until worlds_again worlds || flunk "back: no world card"
click 198 694
at_logo after_levels

# 5. The options, Credits, Back.
click 94 78
shot_until options options && pass "the gear fans the options out" || flunk "no options"
until_log "Credits: opening" 1 click 256 72 && pass "Credits" || flunk "Credits did nothing"
wait_log "Credits: entered" 300 && pass "the loader leads into the credits" || flunk "no credits"
shot_until credits roll && pass "the roll over the strip, the red apple at his switch" ||
  flunk "no roll, strip and tableau"
until_log "Credits: Back" 1 click 150 697 && pass "Back ends the credits" || flunk "Back did nothing"
wait_count "Title: entered" 4 300 && pass "Back: the title" || flunk "Back: no title"
at_logo after_credits
stop_game

# What the save holds: both cleared levels with their stars, costume 2 bought and worn, and
# the balance the shop showed.
saved=$("$build/read_save" "$docs")
for line in "coins 28" "costume 2" "owns costume 2"; do
  grep -qx "$line" <<<"$saved" && pass "the save: $line" || flunk "the save: no \"$line\""
done
for level in 1-1 1-2; do
  grep -q "^level $level stars 3 score [1-9]" <<<"$saved" && pass "the save: $level cleared, 3 stars" ||
    flunk "the save: $level not cleared with 3 stars"
done
grep -q "^level 1-3 " <<<"$saved" && flunk "the save: 1-3, which was left" || pass "the save: 1-3 not played"

# === Run 2: the editor, on the same documents: Load 1-1, Tryout, a jump, "Exit tryout", Exit.
# menu X Y: the editor's command menu on a right press, held onto the entry at (X, Y).
menu() {
  xdotool mousemove --window "$window" 60 60
  xdotool mousedown 3
  sleep 0.2
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool mouseup 3
}
# differs A B: how many pixels of two screenshots differ by more than a tenth.
differs() { compare -metric AE -fuzz 10% "$work/$1" "$work/$2" null: 2>&1 | cut -d' ' -f1; }
editor() { near "$1" 40 10 is_red 8; }                      # its red node count
load_dialog() { is_white $(probe "$1" 300 300) && editor "$1"; }
edited() { near "$1" 512 100 is_sky 30 && ! is_white $(probe "$1" 300 300); }
replay() { [ "$(probe "$1" 610 660)" = "110 185 135" ]; }   # the test play's REPLAY button
tryout() { edited "$1" && replay "$1"; }
left_tryout() { edited "$1" && ! replay "$1"; }
# numbers_set SHOT: the dialog's episode and level both show other numbers than in load.png.
digit() { probe "$1" $(for y in 388 392 396 400; do for x in $(seq "$2" 2 $(($2 + 10))); do echo "$x $y"; done; done); }
numbers_set() { [ "$(digit "$1" 493)" != "$(digit load.png 493)" ] && [ "$(digit "$1" 672)" != "$(digit load.png 672)" ]; }
start_game "Physics is: " --windowed --editor --device "documents=$docs" --log-level debug
grep -q "Title: entered" "$work/log" && pass "the editor opens over the title" ||
  flunk "the editor opened without the title"
shot_until editor editor && pass "the editor" || flunk "no editor"
menu 162 484
shot_until load load_dialog && pass "LOAD: its dialog" || flunk "LOAD: no dialog"
click 377 399  # episode up: 1
click 577 399  # level up: 1
shot_until load_1-1 numbers_set && pass "the arrows: episode 1, level 1" ||
  flunk "the arrows did not set both numbers"
click 397 481  # OK
shot_until loaded edited && pass "OK: level 1-1 in the editor" || flunk "OK: no level"
menu 312 484
shot_until tryout tryout && pass "Tryout: the level in play" || flunk "Tryout: no test play"
# A key ends the tour and starts his play: he lands and walks off; the next key makes him
# jump (a take-off puts him in the air again).
walks=$(log_count "To state: walk")
press space
wait_count "To state: walk" $((walks + 1)) && pass "Tryout: a key ends the tour, he walks off" ||
  flunk "Tryout: the key did not start his walk"
airs=$(log_count "To state: air")
press space
wait_count "To state: air" $((airs + 1)) && pass "Tryout: the next key makes him jump" ||
  flunk "Tryout: the next key did not make him jump"
shot jump
click 520 670  # "Exit tryout"
shot_until after_tryout left_tryout && pass "Exit tryout: the editor again" || flunk "Exit tryout: no editor"
n=$(differs loaded.png after_tryout.png)
[ "$n" -lt 20000 ] && pass "Exit tryout: the level as before ($n pixels differ)" ||
  flunk "Exit tryout: the level changed ($n pixels differ)"
menu 512 184
wait_count "Title: entered" 2 300 && pass "Exit: the title" || flunk "Exit: no title"
at_logo after_editor
# A level from the grid after the editor has its HUD.
until_log "world selection shows" 1 click 512 392 || flunk "after the editor: no world selection"
until_log "grid of world 1 shows" 1 click 512 420 || flunk "after the editor: no grid"
until_log "starts level 1-1" 1 click 158 182 || flunk "after the editor: tile 1 started nothing"
wait_log "Load next level: 1-1" 300 || flunk "after the editor: 1-1 does not load"
shot_until editor_tour in_tour || flunk "after the editor: no tour"
press space
shot_until editor_play hud && pass "after the editor: 1-1 has its HUD" || flunk "after the editor: no HUD"
until_log "Pause menu: open" 1 press l && pass "after the editor: L opens the pause menu" ||
  flunk "after the editor: L opened nothing"

# === Bad input on the road.
# The window closed by the window manager in mid-level: the game ends, the save stays.
until_log "Pause menu: resume" 1 press BackSpace || flunk "no resume"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key ctrl+alt+Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  flunk "closing the window did not end the game"
  stop_game
else
  wait "$pid"
  rc=$?
  pid=""
  [ $rc -eq 0 ] && pass "closing the window mid-level ends the game (exit 0)" ||
    flunk "closing the window: exit $rc"
fi
[ "$("$build/read_save" "$docs")" = "$saved" ] && pass "the next run reads the save as it was" ||
  flunk "the save changed: $("$build/read_save" "$docs" | tr '\n' ' ')"

# A save file that cannot be read: kept aside, the road starts on a fresh record.
mkdir -p "$work/broken"
printf 'not a save record' >"$work/broken/savedata.dat"
start_game "Title: entered" --windowed --device "documents=$work/broken" --log-level debug \
  --level-file "$fixture"
grep -q "Save: .*savedata.dat cannot be read" "$work/log" && pass "a broken save: named in the log" ||
  flunk "a broken save: no log line"
kept=$(ls "$work/broken" | grep "^savedata.dat.corrupt-" | head -1)
[ -n "$kept" ] && [ "$(cat "$work/broken/$kept")" = "not a save record" ] &&
  pass "a broken save: kept aside as $kept" || flunk "a broken save: not kept aside"
shot_until broken_save logo && pass "a broken save: the title" || flunk "a broken save: no title"
until_log "Cutscene: cutscene_1 entered" 1 press Return && pass "a broken save: Play starts afresh" ||
  flunk "a broken save: Play did not start afresh"
stop_game

# A data tree without the title's scene: the menus over an empty screen.
cp -al "$build/data" "$work/data" 2>/dev/null || cp -r "$build/data" "$work/data"
rm -f "$work/data/level/title_1024.dat"
start_game "Title: entered" --windowed --device "documents=$docs" --device "data=$work/data" \
  --log-level debug
grep -q "The title scene .*title_1024.dat is missing" "$work/log" &&
  pass "no title scene: named in the log" || flunk "no title scene: no log line"
bare_title() { logo "$1" && is_dark $(probe "$1" 512 600); }
shot_until no_title_scene bare_title && pass "no title scene: the menus over an empty screen" ||
  flunk "no title scene: no menus"
until_log "world selection shows" 1 click 512 392 && pass "no title scene: Play still works" ||
  flunk "no title scene: Play did nothing"
kill -0 "$pid" 2>/dev/null && pass "no title scene: the game runs on" || flunk "no title scene: the game ended"
stop_game

[ $fail -eq 0 ] && echo "road window test passed" || { echo "$saved"; tail -30 "$work/log"; }
exit $fail
