#!/usr/bin/env bash
# Installs what is missing, builds and starts the demo game in game/. Without a display it
# plays the demo headless for a few seconds and writes a screenshot instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DTESSERA_BUILD_TESTS=OFF -DTESSERA_BUILD_BENCH=OFF
cd game
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec ../build/src/tessera "$@"
fi
source ../scripts/xvfb.sh
start_private_display
export ALSOFT_DRIVERS=null TESSERA_NO_DIALOG=1
shot="$(cd .. && pwd)/build/first-run.png"
echo "No display found: running the demo headless for a few seconds under Xvfb."
# The frame statistics are summed up in one line instead of one block per frame; each line is
# stamped with the time it arrived, which gives each frame's wall time.
../build/src/tessera --benchmark --frames 300 --screenshot "$shot" "$@" |
    (LC_NUMERIC=C; while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done) |
    awk -f ../scripts/frame-summary.awk
echo "Screenshot of the last frame: $shot"
