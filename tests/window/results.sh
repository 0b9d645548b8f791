#!/usr/bin/env bash
# The results screen in a real window under Xvfb, tried as a player would. Level 1-1 played
# by its recorded taps: the tally part-way, then complete with the new-high-score banner
# (and 1-15 complete in Chinese). Then the game in real time: a click beside the buttons
# does nothing, NEXT mid-tally completes the tally and NEXT again starts level 1-2; in
# further runs of level 1-15 RESTART plays it again, NEXT offers the locked level 1-16 in
# the unlock dialog (also in Chinese), NO closes it, and then Right, Right, Enter (SHOP) or
# QUIT leave for the title. Screenshots are kept in <build>/artifacts/results/.
# Usage: results.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
  need_tools evilwm xdotool import
  [ -f "$build/data/level/level_1-1.dat" ] || { echo "FAIL: no level 1-1 in $build/data"; exit 1; }
  rm -rf "$work" && trap - EXIT
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$1" "$2" --inside
fi

source "$here/window_test.bash" --inside
build=$2
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
start_wm
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT

fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
art="$build/artifacts/results"
mkdir -p "$art"
taps_of() { grep -v '^#' "$source_dir/content/levels/$1.taps" | tr -d ' \n'; }
taps11=$(taps_of 1-1)

# Whether a pixel in the box around (x, y) matches: "gold" a star or the banner's rays,
# "grass" the backdrop's grass, "panel" its light panel, "dark" the dimmed level.
near() {  # near SHOT X Y COLOUR [RADIUS]
  local rad=${5:-12} dx dy r g b
  for ((dy = -rad; dy <= rad; dy += 3)); do
    for ((dx = -rad; dx <= rad; dx += 3)); do
      read -r r g b < <(probe "$1" $(($2 + dx)) $(($3 + dy)))
      case $4 in
        gold) [ "$r" -gt 200 ] && [ "$g" -gt 170 ] && [ "$b" -lt 120 ] && return 0 ;;
        grass) [ "$g" -gt 150 ] && [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ] && return 0 ;;
        panel) [ "$r" -gt 40 ] && [ "$r" -lt 90 ] && [ "$g" -gt 70 ] && [ "$g" -lt 120 ] && [ "$b" -gt 100 ] && [ "$b" -lt 150 ] && return 0 ;;
        red) [ "$r" -gt 180 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ] && return 0 ;;
        light) [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] && return 0 ;;
      esac
    done
  done
  return 1
}

# --- Fixed-step runs: the same pictures every time.
shot_run() {  # shot_run SHOT LEVEL STEPS ARGS...
  local shot=$1 level=$2 steps=$3
  shift 3
  "$quop" --headless --device "documents=$work/d_$shot" --level "$level" --taps "$(taps_of "$level")" \
    --until "steps:$steps" --log-level warning --screenshot "$work/$shot" "$@" >/dev/null
  # The frame's alpha is no part of the picture.
  convert "$work/$shot" -alpha off "$work/$shot"
}
shot_run tally.png 1-1 860
shot_run complete.png 1-1 1500
shot_run complete_zh.png 1-15 1100 --device language=zh-Hans
cp "$work"/tally.png "$work"/complete.png "$work"/complete_zh.png "$art/"
for shot in tally.png complete.png complete_zh.png; do
  near $shot 300 450 panel 20 && pass "$shot: the score panel" || flunk "$shot: no score panel"
  near $shot 512 110 gold 60 && pass "$shot: a star in its slot" || flunk "$shot: no star in the slots"
done
# The banner's red "NEW".
near complete.png 750 250 red 12 && pass "complete.png: the new-high-score banner" ||
  flunk "complete.png: no new-high-score banner"
near tally.png 750 250 red 12 && flunk "tally.png: the banner before the tally's end" ||
  pass "tally.png: no banner yet"

# --- In real time.
live() {  # live NAME LEVEL TAPS ARGS...: starts the game and waits for its window
  local name=$1 level=$2 taps=$3
  shift 3
  log=$work/$name.log
  "$quop" --windowed --device "documents=$work/live_$name" --level "$level" --taps "$taps" \
    --log-level info "$@" >"$log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^quop' 2>/dev/null | tail -1)
    [ -n "$window" ] && grep -q "Load next level: $level" "$log" && break
    sleep 0.1
  done
  [ -n "$window" ] || { flunk "$name: no window"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
shot() {  # shot NAME: the window as it shows now
  sleep 0.3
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
key() { xdotool key --window "$window" "$1"; sleep 0.2; }
# Waits until the log has had `count` lines matching the pattern (at most `seconds`).
wait_log() {  # wait_log PATTERN COUNT SECONDS
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    [ "$(grep -c "$1" "$log")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# The buttons' middles on the 1024 x 768 view: QUIT, SHOP, RESTART, NEXT.
next_x=890 restart_x=636 quit_x=134 buttons_y=706
cleared="hudOnLevelClear"

live next 1-1 "$taps11" && {
  wait_log "$cleared" 1 40 || flunk "next: no clear"
  sleep 2.5
  shot midtally
  click 512 420  # beside the buttons
  sleep 0.5
  click $next_x $buttons_y  # a skip
  shot skipped
  near skipped.png 750 250 red 12 && pass "NEXT mid-tally: the tally completed at once" ||
    flunk "NEXT mid-tally: the tally did not complete"
  grep -q "Load next level: 1-2" "$log" && flunk "the first NEXT left the screen" ||
    pass "the first NEXT stayed"
  click $next_x $buttons_y
  wait_log "Load next level: 1-2" 1 10 && pass "NEXT again: level 1-2 starts" || flunk "NEXT again: no level 1-2"
  sleep 1
  shot next_level
  stop
}
near midtally.png 750 250 red 12 && flunk "midtally.png: already complete" || pass "midtally.png: the tally runs"

taps115=$(taps_of 1-15)
live restart 1-15 "$taps115" && {
  wait_log "$cleared" 1 40 || flunk "restart: no clear"
  sleep 1
  click $restart_x $buttons_y
  wait_log "Load next level: 1-15" 2 10 && pass "RESTART: level 1-15 again" || flunk "RESTART: no second 1-15"
  grep -q "Load next level: 1-16" "$log" && flunk "RESTART went on to 1-16" || true
  stop
}

# 1-16 is locked: NEXT completes the tally, then offers it; NO closes the dialog; then a way
# to the title (whose stand-in plays level 1-1).
for lang in en zh-Hans; do
  live "unlock_$lang" 1-15 "$taps115" --device "language=$lang" && {
    wait_log "$cleared" 1 40 || flunk "1-15 ($lang): no clear"
    sleep 1
    click $next_x $buttons_y  # the tally completes
    sleep 0.5
    click $next_x $buttons_y  # 1-16 is locked
    sleep 0.8
    suffix=""
    [ "$lang" = zh-Hans ] && suffix=_zh
    shot "unlock$suffix"
    near "unlock$suffix.png" 512 384 light 60 && pass "1-15 ($lang): the unlock dialog" ||
      flunk "1-15 ($lang): no unlock dialog"
    key BackSpace  # NO
    sleep 0.5
    if [ "$lang" = en ]; then
      key Right
      key Right
      shot keys_shop_selected
      key Return
      way="Right, Right, Enter (SHOP)"
    else
      click $quit_x $buttons_y
      way="QUIT"
    fi
    wait_log "Title: entered" 1 15 && pass "1-15 ($lang): $way leaves for the title" ||
      flunk "1-15 ($lang): $way did not leave for the title"
    grep -q "Load next level: 1-16" "$log" && flunk "1-15 ($lang): went on to the locked 1-16" || true
    stop
  }
done

[ $fail -eq 0 ] && echo "window test passed"
exit $fail
