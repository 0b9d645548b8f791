#!/usr/bin/env bash
# The audio demo on a real output: ALSA's null device, which takes the mixed sound and
# discards it, so the device path runs on a machine without a sound card.
# Usage: device_demo.sh AUDIO_DEMO_BINARY
set -u
demo=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf 'pcm.!default { type null }\n' > "$home/.asoundrc"
# Sound libraries keep allocations they never free; the engine's own leaks are caught by
# the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
out=$(HOME="$home" "$demo" 2>&1)
rc=$?
echo "$out"
if ! grep -q "playing on the sound device" <<<"$out"; then
  echo "SKIP: no sound output could be opened here, even a null one"
  exit 77
fi
if [ $rc -ne 0 ] || ! grep -q "faded out and unloaded" <<<"$out"; then
  echo "FAIL: the demo did not play through"
  exit 1
fi
echo "PASS"
