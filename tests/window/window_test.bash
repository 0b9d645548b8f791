# Sourced by the window tests: skips the test (exit 77) without xvfb-run, checks that the
# programs it names were built, and makes $work, a folder removed when the test ends.
# Usage: source window_test.bash BUILD_DIR PROGRAM...
build=$1
shift
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing: skipped"; exit 77; }
for program in "$@" png_probe; do
  [ -x "$build/$program" ] || { echo "$program was not built"; exit 1; }
done
# The X and GL drivers keep allocations that they never free (dlopened, so no suppression
# can name them); leaks of the drawing code are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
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
