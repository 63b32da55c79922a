#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (the preset "bench", in build/ or $BUILD_DIR)
# and runs every one of them on a private headless display, then prints their figures.
# Arguments go to the benchmark program (for example --benchmark_filter=Landscape).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake --preset bench -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tessera_bench

source scripts/xvfb.sh
start_private_display
export TESSERA_NO_DIALOG=1 ALSOFT_DRIVERS=null

# The engine's own lines (images loaded, cube types added) go to a log; only the figures are
# printed.
work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$work"' EXIT
if ! "$BUILD_DIR"/bench/tessera_bench --benchmark_out="$work/figures.txt" \
    --benchmark_out_format=console "$@" >"$work/log.txt" 2>&1; then
    tail -n 40 "$work/log.txt"
    echo "The benchmarks failed."
    exit 1
fi
cat "$work/figures.txt"
