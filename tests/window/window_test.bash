# Sourced by the window tests. Every program a window test needs is installed by
# scripts/setup, so a missing one, or an X server that does not start, is a failure named in
# one line, never a skip and never a wrong picture further on.
# Usage: source window_test.bash BUILD_DIR [PROGRAM...]: checks the tools and that the
# programs named were built, makes $work (removed when the test ends).
#        source window_test.bash --inside: the same helpers for a script already running
# inside xvfb-run (no checks, no $work).
if [ "${1:-}" != "--inside" ]; then
  build=$1
  shift
fi

# need_tools TOOL...: fails naming the first tool that is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL: $tool is not installed (scripts/setup installs it; run it, or ./scripts/test)"
      exit 1
    fi
  done
}

# check_xvfb: an X server starts here and answers a client, or the test fails saying why.
check_xvfb() {
  local out
  if ! out=$(xvfb-run -a -s "-screen 0 640x480x24" xdpyinfo 2>&1 >/dev/null); then
    echo "FAIL: Xvfb does not start here: $(tr '\n' ' ' <<<"$out")"
    exit 1
  fi
}

# start_wm: starts the window manager on $DISPLAY (inside xvfb-run) and waits until it runs;
# one that exits at once (a missing font, another manager) fails the test with its message.
# Sets $wm to its process id.
start_wm() {
  local log
  log=$(mktemp)
  evilwm -fn fixed >"$log" 2>&1 &
  wm=$!
  local i
  for i in $(seq 10); do
    sleep 0.1
    if ! kill -0 "$wm" 2>/dev/null; then
      echo "FAIL: the window manager (evilwm) does not start: $(tr '\n' ' ' <<<"$(cat "$log")")"
      rm -f "$log"
      exit 1
    fi
  done
  rm -f "$log"
}

# with_wm SCRIPT QUOP BUILD ARG3 [TOOL...]: the start of a test that needs a window manager,
# on a 1280 x 1024 screen unless QUOP_XVFB_SCREEN names another (WxHxDEPTH),
# called with the test's own "$0" "$1" "$2" "${3:-}". Outside Xvfb (ARG3 is not "--inside")
# it checks the manager and the tools and runs SCRIPT again inside xvfb-run. Inside, it sets
# $build, starts the manager, makes $work and an EXIT trap that stops $pid (the program under
# test, when set), the manager, and removes $work.
with_wm() {
  local script=$1 quop_binary=$2 build_dir=$3 mode=$4
  shift 4
  if [ "$mode" != "--inside" ]; then
    need_tools evilwm "$@"
    rm -rf "$work" && trap - EXIT
    exec xvfb-run -a -s "-screen 0 ${QUOP_XVFB_SCREEN:-1280x1024x24}" bash "$script" "$quop_binary" "$build_dir" --inside
  fi
  build=$build_dir
  work=$(mktemp -d)
  start_wm
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
}

# The X and GL drivers keep allocations that they never free (dlopened, so no suppression
# can name them); leaks of the drawing code are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

[ "${1:-}" = "--inside" ] && return 0

need_tools xvfb-run xauth xdpyinfo
for program in "$@" png_probe; do
  [ -x "$build/$program" ] || { echo "FAIL: $program was not built"; exit 1; }
done
check_xvfb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The number of points of a 13 x 10 grid over the 1024 x 768 view that are not black in the
# screenshot $work/SHOT: the backdrop and the level cover the view.
drawn() {  # drawn SHOT
  local n=0 x y
  for ((y = 40; y < 768; y += 80)); do
    for ((x = 40; x < 1024; x += 80)); do
      [ "$("$build/png_probe" "$work/$1" $x $y)" != "0 0 0" ] && n=$((n + 1))
    done
  done
  echo $n
}
