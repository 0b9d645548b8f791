#!/usr/bin/env bash
# A level with a backdrop and a camera tour in a real window under Xvfb: a screenshot at the
# tour's start (the view on the first anchor, a coin in its middle) and one after the first
# tap (the follow camera back on the hero, at the left of the level).
# Usage: camera_tour.sh QUOP_BINARY BUILD_DIR
set -euo pipefail
quop=$1
source "$(dirname "$0")/window_test.bash" "$2" tour_level

"$build/tour_level" "$work/tour.dat"
run() {  # run SHOT ARGS...
  local shot=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24" "$quop" --windowed --device "documents=$work/docs" \
    --level-file "$work/tour.dat" --level 1-2 --tour --log-level warning \
    --screenshot "$work/$shot" "$@" >/dev/null
}
# Level 1-2 shows its first-time card first: a tap at step 1 dismisses it and the tour starts.
run start.png --taps 1 --until steps:4
run tapped.png --taps 1,7 --until steps:12
mkdir -p "$build/artifacts"
cp "$work/start.png" "$build/artifacts/camera_tour_start.png"
cp "$work/tapped.png" "$build/artifacts/camera_tour_tapped.png"

fail=0
probe() { "$build/png_probe" "$work/$1" "$2" "$3"; }
for shot in start.png tapped.png; do
  n=$(drawn $shot)
  if [ "$n" -lt 100 ]; then echo "FAIL $shot: only $n of 130 points drawn"; fail=1; else echo "ok   $shot: $n of 130 points drawn"; fi
done
# The coin stands in the middle of the view at the tour's start, and is gone after the tap.
coin=$(probe start.png 512 384)
after=$(probe tapped.png 512 384)
if [ "$coin" = "$after" ]; then echo "FAIL: the middle of the view is $coin in both shots"; fail=1; else echo "ok   the view left the coin ($coin, then $after)"; fi
# The ground lies across the lower part of the view once the camera follows the hero.
ground=$(probe tapped.png 512 625)
start_ground=$(probe start.png 512 625)
if [ "$ground" = "$start_ground" ]; then echo "FAIL: the ground at (512, 625) looks the same in both shots ($ground)"; fail=1; else echo "ok   the ground shows after the tap ($ground)"; fi
[ $fail -eq 0 ] && echo "window test passed"
exit $fail
