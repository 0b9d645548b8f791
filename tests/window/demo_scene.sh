#!/usr/bin/env bash
# The game opens a real window under Xvfb: with a data tree that holds no level it draws the
# demo scene; with the built data tree it opens the title.
# Usage: demo_scene.sh QUOP_BINARY BUILD_DIR
set -u
quop=$1
build=$2
source "$(dirname "$0")/window_test.bash" "$build"
out=$work
mkdir -p "$out/nolevels"
if ! xvfb-run -a -s "-screen 0 1280x1024x24" "$quop" --windowed --steps 30 \
    --screenshot "$out/demo.png" --device "documents=$out/docs" --device "data=$out/nolevels"; then
  echo "FAIL: quop did not run in a window"
  exit 1
fi
mkdir -p "$build/artifacts" && cp "$out/demo.png" "$build/artifacts/demo_scene.png"

fail=0
check() {  # check NAME X Y R G B
  local got
  got=$("$build/png_probe" "$out/demo.png" "$2" "$3")
  if [ "$got" != "$4 $5 $6" ]; then
    echo "FAIL: $1 at ($2,$3) is '$got', expected '$4 $5 $6'"
    fail=1
  fi
}
check sky 20 20 70 130 200
check ground 512 740 90 160 70
check "yellow box above the purple one" 370 470 240 200 40
check "purple box" 420 520 150 80 200
check "white button" 760 420 240 240 240

# With the game's levels in the data tree, the title opens instead of the demo.
if [ -f "$build/data/level/level_1-1.dat" ]; then
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" "$quop" --windowed --steps 60 \
      --screenshot "$out/title.png" --device "documents=$out/docs" >"$out/title.log" 2>&1; then
    echo "FAIL: quop did not open the title in a window"
    cat "$out/title.log"
    exit 1
  fi
  if ! grep -q "Title: entered" "$out/title.log"; then
    echo "FAIL: the start did not open the title"
    fail=1
  fi
  if [ "$("$build/png_probe" "$out/title.png" 20 20)" = "70 130 200" ]; then
    echo "FAIL: the demo scene's sky shows instead of the title"
    fail=1
  fi
fi
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
