#!/usr/bin/env bash
# The window opens full screen or windowed as the command line or the display-mode file
# says, the command line updates the file, and F11 switches the mode and stores it.
# Usage: display_mode.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  source "$here/window_test.bash" "$2"
else
  source "$here/window_test.bash" --inside
fi
# Inside Xvfb: a window manager, so that full screen means something.
with_wm "$0" "$1" "$2" "${3:-}" xdotool xwininfo
docs="$work/docs"
config="$docs/quop.config"

fail=0
window=""
start() {  # start ARGS...: runs the game and waits for its window
  "$quop" --device "documents=$docs" "$@" >"$work/log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^quop$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAIL: no window for quop $*"
    cat "$work/log"
    fail=1
  fi
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
expect_size() {  # expect_size WHAT WxH: the window takes its size within a few seconds
  local got=""
  for _ in $(seq 50); do
    got=$(size)
    [ "$got" = "$2" ] && return
    sleep 0.1
  done
  echo "FAIL: $1: the window is $got, expected $2"
  fail=1
}
expect_config() {  # expect_config WHAT CONTENT: the file holds it within a few seconds
  local got=""
  for _ in $(seq 50); do
    got=$(cat "$config" 2>/dev/null)
    [ "$got" = "$2" ] && return
    sleep 0.1
  done
  echo "FAIL: $1: quop.config holds '$got', expected '$2'"
  fail=1
}
full=1280x1024
windowed=1024x768
run() {  # run WHAT SIZE CONFIG [ARGS...]: one start of the game, checked and stopped
  local what=$1 size=$2 content=$3
  shift 3
  start "$@"
  [ -n "$window" ] && expect_size "$what" "$size"
  expect_config "$what" "$content"
  stop
}

press_f11() {  # press_f11 WHAT SIZE CONFIG: the switch key, then the window and the file
  xdotool key --window "$window" F11
  expect_size "$1" "$2"
  expect_config "$1" "$3"
}

run "first run" $full "FULLSCREEN=true"
run "--windowed" $windowed "FULLSCREEN=false" --windowed
run "the file says a window" $windowed "FULLSCREEN=false"
run "--fullscreen" $full "FULLSCREEN=true" --fullscreen
printf 'FULLSCREEN=maybe\n' >"$config"
run "an unreadable value" $windowed "FULLSCREEN=maybe"
printf 'FULLSCREEN=true' >"$config"

start
if [ -n "$window" ]; then
  expect_size "the file says full screen" $full
  # The window shows before the game listens to the keyboard: wait for the start-up's
  # resources (slow on a loaded machine), then give it a moment more.
  for _ in $(seq 200); do
    grep -q "Resources: force-loaded" "$work/log" && break
    sleep 0.1
  done
  sleep 1
  press_f11 "F11 from full screen" $windowed "FULLSCREEN=false"
  press_f11 "F11 from a window" $full "FULLSCREEN=true"
fi
stop

[ $fail -eq 0 ] && echo "display mode test passed"
exit $fail
