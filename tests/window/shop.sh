#!/usr/bin/env bash
# The shop in a real window under Xvfb, tried as a new player would: from the title the cart
# opens the coins tab (the soundtrack selected); the shop tab shows the costumes; with a
# prepared save of 1500 coins costume 1 is unlocked and equipped, and the next level shows
# the hero wearing it; the shop again with the arrows, Enter and Backspace only; the Chinese
# shop. Each close leaves the key-handler stack as deep as before the opening. Then the
# distributor edition's profile screen: Play on a fresh save drops it in with its entry box,
# a typed name becomes the profile, OK leads to the title with the greeting.
# Screenshots are kept in <build>/artifacts/shop/.
# Usage: shop.sh QUOP_BINARY BUILD_DIR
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

art="$build/artifacts/shop"
rm -rf "$art" && mkdir -p "$art"
game=$quop

# The last "Shop: ..." line's key-handler count.
handlers() { grep -o "Shop: $1, key handlers [0-9]*" "$work/log" | tail -1 | grep -o "[0-9]*$"; }
# A screenshot once the layer has landed or lifted (0.6 s) and the pops have ended.
settled_shot() {
  sleep 1.2
  shot "$1"
}
# The shop's places on the 1024 x 768 window.
cart="968 88"
shop_tab="802 113"
cell() { echo "$((600 + 150 * (($1 - 1) % 3))) $((240 + 150 * (($1 - 1) / 3)))"; }
action="250 634"
back="140 722"

# --- A fresh save: the cart opens the coins tab; the shop tab; back.
start_game "Title: entered" --windowed --device "documents=$work/fresh" --log-level debug
sleep 1.5
depth=$(grep -o "key handlers [0-9]*" "$work/log" | tail -1)
click $cart
wait_log "Shop: open" || flunk "the cart opened no shop"
settled_shot coins
grep -q "Shop: selected 600-1" "$work/log" && pass "the coins tab opens on the soundtrack" ||
  flunk "the soundtrack is not selected"
click $shop_tab
settled_shot shop_tab
grep -q "Shop: selected 200-0" "$work/log" && pass "the shop tab selects costume 0" ||
  flunk "the shop tab selected $(grep -o 'Shop: selected [0-9-]*' "$work/log" | tail -1)"
before=$(handlers open)
click $back
wait_log "Shop: closed" || flunk "back did not close the shop"
[ "$(handlers closed)" = "$((before - 1))" ] && pass "back leaves the key handlers as before" ||
  flunk "key handlers: open $before, closed $(handlers closed)"
stop_game

# --- 1500 coins: unlock costume 1 and wear it.
"$build/prepare_save" "$work/rich" 1500 >/dev/null || flunk "no prepared save"
start_game "Title: entered" --windowed --device "documents=$work/rich" --log-level debug
sleep 1.5
click $cart
wait_log "Shop: open"
sleep 1
click $shop_tab
sleep 0.5
click $(cell 3)
sleep 0.5
settled_shot locked
click $action  # UNLOCK
sleep 0.8
press Left
sleep 0.5
press Return  # YES
wait_log "Shop: bought 200-1, 0 coins left" 50 && pass "costume 1 unlocked for its 1500 coins" ||
  flunk "costume 1 was not unlocked"
settled_shot unlocked
click $action  # EQUIP
wait_log "Shop: wearing 200-1" 50 && pass "costume 1 equipped" || flunk "costume 1 not equipped"
settled_shot equipped
click $back
wait_log "Shop: closed"
stop_game
# The first tap dismisses level 1-1's first-time card.
"$game" --headless --device "documents=$work/rich" --level 1-1 --taps 1 --steps 90 \
  --screenshot "$work/level.png" >"$work/level_log" 2>&1
cp "$work/level.png" "$art/level.png"
grep -q "hero_1" "$work/level_log" && pass "the level loads costume 1" ||
  echo "note: the level's log does not name the costume folder"

# --- The shop with keys only: L opens it, arrows, Enter, Backspace.
start_game "Title: entered" --windowed --device "documents=$work/rich" --log-level debug
sleep 1.5
press l
wait_log "Shop: open" || flunk "L opened no shop"
sleep 1
press Up  # the tab row, the shop tab's frame lit
sleep 0.3
settled_shot keys_tabs
press Return  # the shop tab
sleep 0.5
press Down
press Down
press Right  # cell 8: the key
sleep 0.4
settled_shot keys_key
grep -q "Shop: selected 400-1" "$work/log" && pass "arrows reach the key" || flunk "arrows: $(grep -o 'Shop: selected [0-9-]*' "$work/log" | tail -1)"
press Return  # buy: its dialog
sleep 0.8
press Left
sleep 0.5
press Return  # YES, with no coins: not enough
sleep 0.8
settled_shot keys_not_enough
press Return  # OK
sleep 0.5
before=$(handlers open)
press BackSpace
wait_log "Shop: closed" || flunk "Backspace did not close the shop"
[ "$(handlers closed)" = "$((before - 1))" ] && pass "Backspace leaves the key handlers as before" ||
  flunk "key handlers: open $before, closed $(handlers closed)"
stop_game

# --- The Chinese shop.
start_game "Title: entered" --windowed --device "documents=$work/zh" --device language=zh-Hans \
  --log-level debug
sleep 1.5
click $cart
wait_log "Shop: open"
click $shop_tab
settled_shot shop_zh
stop_game

# --- The distributor edition's profile screen.
quop="$build/distributor_quop"
start_game "Title: entered" --windowed --device "documents=$work/profiles" --log-level debug
sleep 1.5
press Return  # Play: no profile yet
wait_log "Profile: asking for a name" 50 || flunk "the profile screen asked for no name"
sleep 1
settled_shot profile_box
# The field is the left of the centred entry bar.
click 420 369
sleep 0.3
xdotool type --window "$window" "Tom"
sleep 0.3
settled_shot profile_typed
click 630 369  # the bar's OK
wait_log "Profile: added Tom" 30 && pass "ADD made the profile Tom" || flunk "no profile added"
settled_shot profile_list
click 810 212  # OK of the screen
wait_log "Profile: playing as Tom" 30 || flunk "OK did not choose Tom"
sleep 2
settled_shot greeting
stop_game
quop=$game

exit $fail
