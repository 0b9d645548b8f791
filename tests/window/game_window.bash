# Sourced by window tests that drive the game in a window as a player would (after
# window_test.bash and with_wm, so $quop, $build and $work are set): start it on its own
# documents folder, wait for its log lines, press keys, click, and take screenshots. The
# game's log goes to $log ($work/log unless the test names another before start_game).
# $art, when set, is the folder where every screenshot is kept as an artifact. A check says
# "ok" or "FAIL" with pass and flunk; $fail is 1 once one has failed.

log=$work/log
fail=0
pass() { echo "ok   $*"; }
flunk() { echo "FAIL $*"; fail=1; }

# wait_log TEXT [TENTHS]: true once the game's log holds TEXT (a grep pattern), within TENTHS
# tenths of a second (15 s by default).
wait_log() {
  local i
  for i in $(seq "${2:-150}"); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# log_count TEXT: how many lines of the game's log hold TEXT.
log_count() { grep -c -- "$1" "$log" 2>/dev/null || true; }

# wait_count TEXT N [TENTHS]: true once N lines of the game's log hold TEXT (15 s by default).
wait_count() {
  local i
  for i in $(seq "${3:-150}"); do
    [ "$(log_count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# start_game LINE ARGS...: runs the game with ARGS (its log in $log, its process id in
# $pid), waits for the log line LINE and its window ($window), and gives the window the focus.
# The test fails here when either does not come within 30 s.
start_game() {
  local line=$1 i
  shift
  : >"$log"
  "$quop" "$@" >"$log" 2>&1 &
  pid=$!
  window=""
  if wait_log "$line" 300; then
    for i in $(seq 50); do
      window=$(xdotool search --onlyvisible --name '^quop$' 2>/dev/null | head -1)
      [ -n "$window" ] && break
      sleep 0.1
    done
  fi
  if [ -z "$window" ]; then
    echo "FAIL: no window showing \"$line\""
    tail -20 "$log"
    exit 1
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

stop_game() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  pid=""
}

# shot NAME: the window as it shows now in $work/NAME.png (and in $art).
shot() {
  import -window "$window" "$work/$1.png"
  [ -n "${art:-}" ] && cp "$work/$1.png" "$art/$1.png"
  return 0
}

press() { xdotool key --window "$window" "$1"; }

# click X Y [BUTTON]: a press and release at window coordinates.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"
  sleep 0.1
  xdotool mouseup "${3:-1}"
}

# probe SHOT X Y [X Y ...]: the colour "R G B" of each point of $work/SHOT, a line each.
probe() { "$build/png_probe" "$work/$1" "${@:2}"; }

# light SHOT X Y: the point's R + G + B.
light() { read -r r g b < <(probe "$1" "$2" "$3"); echo $((r + g + b)); }

# is_orange SHOT X Y: the point is the orange of the in-level buttons.
is_orange() { read -r r g b < <(probe "$1" "$2" "$3"); [ "$r" -gt 200 ] && [ "$g" -gt 100 ] && [ "$b" -lt 90 ]; }

# pause_shown SHOT: the pause button stands at the top right.
pause_shown() { is_orange "$1" 940 40 || is_orange "$1" 995 40; }

# same_region A B X0 Y0 X1 Y1: every 8th point of the box alike in both shots.
same_region() {
  local x y pts=()
  for ((y = $4; y <= $6; y += 8)); do for ((x = $3; x <= $5; x += 8)); do pts+=("$x" "$y"); done; done
  [ "$(probe "$1" "${pts[@]}")" = "$(probe "$2" "${pts[@]}")" ]
}

# near SHOT X Y TEST [RADIUS]: true when a point of the box of RADIUS pixels (12 by default)
# around (X, Y), taken every third pixel, passes `TEST R G B`.
near() {
  local rad=${5:-12} dx dy pts=() r g b
  for ((dy = -rad; dy <= rad; dy += 3)); do
    for ((dx = -rad; dx <= rad; dx += 3)); do pts+=($(($2 + dx)) $(($3 + dy))); done
  done
  while read -r r g b; do "$4" "$r" "$g" "$b" && return 0; done < <(probe "$1" "${pts[@]}")
  return 1
}

# shot_until NAME TEST [ARGS...]: screenshots NAME until `TEST NAME.png ARGS...` holds, for
# 10 s at most; false when it never does (the last screenshot is kept).
shot_until() {
  local name=$1 i
  shift
  for i in $(seq 40); do
    shot "$name"
    "$1" "$name.png" "${@:2}" && return 0
    sleep 0.25
  done
  return 1
}

# until_log TEXT N ACTION...: does ACTION until the log holds N lines of TEXT. A key or a click
# during a screen's arrival is not taken: ACTION is done again, up to five times, while within
# two seconds neither TEXT comes nor the key-handler stack changes; once the stack has changed
# (the screen took it) TEXT is awaited for 30 s and ACTION is not repeated, so that a second
# press never reaches the next screen.
until_log() {
  local text=$1 n=$2 try i before
  shift 2
  for try in 1 2 3 4 5; do
    before=$(log_count "Key handlers: ")
    "$@"
    for i in $(seq 20); do
      [ "$(log_count "$text")" -ge "$n" ] && return 0
      if [ "$(log_count "Key handlers: ")" -gt "$before" ]; then
        wait_count "$text" "$n" 300
        return
      fi
      sleep 0.1
    done
  done
  return 1
}

# depth: the key-handler stack's depth in the game's last log line that tells it.
depth() { grep -o "Key handlers: [0-9]*" "$log" | tail -1 | grep -o "[0-9]*$"; }
