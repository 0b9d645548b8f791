#!/usr/bin/env bash
# scripts/check-layers passes on the source tree and catches an upward include and a direct
# call of a platform library planted in a small copy of the layout.
# Usage: check_layers.sh SOURCE_DIR
set -u
src=$1
fail=0
if ! out=$("$src/scripts/check-layers" "$src"); then
  echo "FAIL: the source tree breaks the layer rule:"
  echo "$out"
  fail=1
fi
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine" "$tree/core" "$tree/level" "$tree/ui" "$tree/tests"
echo '#include <allegro5/allegro.h>' >"$tree/engine/ok.cpp"
echo '#include "engine/ok.h"' >"$tree/core/ok.h"
printf '#include "core/ok.h"\n#include "ui/widget.h"\n' >"$tree/level/up.cpp"
printf '  #include <box2d/box2d.h>\n' >"$tree/ui/direct.h"
echo '#include "app/anything.h"' >"$tree/tests/free.cpp"
out=$("$src/scripts/check-layers" "$tree")
rc=$?
expect() {
  grep -qF "$1" <<<"$out" || { echo "FAIL: not reported: $1"; fail=1; }
}
[ $rc -eq 1 ] || { echo "FAIL: exit $rc on a planted violation, expected 1"; fail=1; }
expect "level/up.cpp:2: level/ includes ui/, a layer above it"
expect "ui/direct.h:1: only engine/ calls box2d"
[ "$(grep -c . <<<"$out")" -eq 2 ] || { echo "FAIL: more than the two planted lines:"; echo "$out"; fail=1; }
[ $fail -eq 0 ] && echo "layer check test passed"
exit $fail
