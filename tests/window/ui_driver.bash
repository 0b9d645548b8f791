# Sourced by the UI window tests inside Xvfb: starts tests/window's ui_screen program on a
# screen, finds its window, and drives it with xdotool. Needs $build and $work.

ui_start() {  # ui_start SCREEN [ARGS...]: runs the screen and waits until it stands
  "$build/ui_screen" "$1" "$work/shot.png" 60 "${@:2}" >"$work/out" 2>"$work/err" &
  pid=$!
  window=""
  local i
  for i in $(seq 200); do
    grep -q '^ready$' "$work/out" 2>/dev/null && window=$(xdotool search --onlyvisible --name '^quop ui$' | tail -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAIL: the test screen did not come up"
    cat "$work/err"
    exit 1
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
ui_stop() {  # Escape, then wait for the program
  xdotool key --window "$window" Escape
  local i
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
settle() { sleep 0.3; }
click() {  # click X Y (window coordinates)
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  settle
}
drag() {  # drag X1 Y1 X2 Y2: press at one point, release at the other
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.1
  xdotool mousemove --window "$window" "$3" "$4"
  sleep 0.1
  xdotool mouseup 1
  settle
}
press_key() {  # press_key KEY...: keys typed into the focused window
  local k
  for k in "$@"; do
    xdotool key --window "$window" "$k"
    sleep 0.15
  done
  settle
}
ui_shot() {  # the next numbered screenshot (F12), waited for
  local before
  before=$(grep -c '^shot$' "$work/out")
  press_key F12
  local i
  for i in $(seq 50); do
    [ "$(grep -c '^shot$' "$work/out")" -gt "$before" ] && return
    sleep 0.1
  done
  echo "FAIL: no screenshot was taken"
  fail=1
}
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
expect_lines() {  # expect_lines LINE...: the handlers printed exactly these, in order
  local got want
  got=$(grep -v '^ready$\|^shot$' "$work/out")
  want=$(printf '%s\n' "$@")
  if [ "$got" = "$want" ]; then pass "handlers: $(tr '\n' ',' <<<"$got")"
  else flunk "handlers printed '$(tr '\n' ',' <<<"$got")', expected '$(tr '\n' ',' <<<"$want")'"; fi
}
