#!/usr/bin/env bash
# A window run given a level file and no level: it opens the title like a plain run, and
# every level the title opens plays that file. The log tells the key-handler stack's depth at
# every push and removal. On a fresh save Enter starts the first intro, two keys lead into
# level 1-1: the file's level (a coin in the middle of the tour's first view); a broken file
# given so is named in the log and the game goes back to the title.
# Usage: level_file_title.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2" quop_levels
else
  source "$here/window_test.bash" --inside
fi
with_wm "$0" "$1" "$2" "${3:-}" xdotool import
source "$here/game_window.bash"

art="$build/artifacts/level_file_title"
rm -rf "$art" && mkdir -p "$art"

# into_level DOCS FILE: the title on a fresh save with FILE as the level file, then Enter and
# two keys (the intro's show, then its end).
into_level() {
  start_game "Title: entered" --windowed --device "documents=$work/$1" --log-level debug \
    --level-file "$2"
  sleep 1.5
  press Return
  wait_log "Cutscene: cutscene_1 entered" || flunk "no intro after Enter"
  sleep 0.5
  press space
  wait_log "ends its show at a press" 30 || flunk "the key did not end the intro's show"
  press space
}

mkdir -p "$work/src"
cat >"$work/src/1-1.yaml" <<'LEVEL'
title: Flat
spawn: [300, 560]
goal: [1500, 560]
ground:
  - {from: -400, to: 2400, top: 600, bottom: 680}
stars: [[600, 560], [900, 560], [1200, 560]]
LEVEL
"$build/quop_levels" build --data "$build/data" --out "$work" "$work/src/1-1.yaml" ||
  { echo "FAIL: the level could not be built"; exit 1; }
into_level d1 "$work/level_1-1.dat"
grep -q "Key handlers: [0-9]* after push" "$work/log" && pass "the log tells the key-handler depth" ||
  flunk "no key-handler depth in the log"
wait_log "Load next level: 1-1" && pass "the intro leads into level 1-1" || flunk "no level 1-1"
# A fresh save: level 1-1's first-time card comes before the tour; a key dismisses it.
wait_log "Tutorial card 1 open" && press space
wait_log "Tutorial card 1 dismissed" || flunk "level 1-1's card was not dismissed"
sleep 2
shot tour
press space
wait_log "hudOnLevelClear" 200 && pass "level 1-1 is the file's level: he walks to its goal" ||
  flunk "level 1-1 was not the file's level"
sleep 1
shot results
stop_game

printf 'not a level' >"$work/broken.dat"
into_level d2 "$work/broken.dat"
wait_log "the level file $work/broken.dat cannot be loaded" && pass "a broken level file is named in the log" ||
  flunk "the broken level file was not named"
wait_count "Title: entered" 2 && pass "the game goes back to the title" ||
  flunk "the game did not go back to the title"
stop_game

# A level file that is not there is an error of the command line, as with --level.
out=$(timeout 30 "$quop" --windowed --device "documents=$work/d3" --level-file "$work/none.dat" 2>&1)
rc=$?
[ $rc -ne 0 ] && [ $rc -ne 124 ] && grep -q "the level could not be loaded: $work/none.dat is missing" <<<"$out" &&
  pass "a missing level file is refused (exit $rc)" || flunk "a missing level file: exit $rc, $(tail -1 <<<"$out")"

[ $fail -eq 0 ] && echo "level file title window test passed" || tail -30 "$work/log"
exit $fail
