#!/usr/bin/env bash
# Builds Tessera with a configure preset of CMakePresets.json ($PRESET, default "normal": the
# program, tools, tests and benchmarks in build/) and extra CMake options. $BUILD_DIR builds in
# another folder than the preset's.
#   PRESET=sanitizer scripts/build.sh
#   BUILD_DIR=build-asan scripts/build.sh -DTESSERA_SANITIZE=ON -DTESSERA_BUILD_BENCH=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=${PRESET:-normal}
presets=$(cmake --list-presets)
if ! grep -q "^  \"$PRESET\"" <<<"$presets"; then
    echo "No configure preset \"$PRESET\" in CMakePresets.json." >&2
    echo "$presets" >&2
    exit 2
fi
if [ -n "${BUILD_DIR:-}" ]; then
    cmake --preset "$PRESET" -B "$BUILD_DIR" "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)"
else
    cmake --preset "$PRESET" "$@" >/dev/null
    cmake --build --preset "$PRESET" -j"$(nproc)"
fi
