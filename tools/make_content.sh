#!/usr/bin/env bash
# Builds the content generators and writes every generated file where it lives: the engine's own
# files into data/, the demo game into game/, the starter game ("tessera --new") into
# data/starter/. With --check, generates under a temporary folder instead and fails if any
# generated file differs from the committed one (the generators are deterministic).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
GENERATORS="make_interface make_textures make_player make_sounds make_models make_world"

cmake -S . -B "$BUILD_DIR" >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j2 --target $GENERATORS

# make_world builds the world with the engine itself, which needs a window.
if [ -z "${DISPLAY:-}" ]; then
    # shellcheck source=../scripts/xvfb.sh
    source scripts/xvfb.sh
    start_private_display
fi

target=.
if [ "${1:-}" = "--check" ]; then
    target=$(mktemp -d)
    trap 'rm -rf "$target"; [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
fi
for generator in $GENERATORS; do
    "$BUILD_DIR/tools/$generator" "$target"
done

if [ "$target" != . ]; then
    status=0
    while IFS= read -r -d '' file; do
        relative=${file#"$target"/}
        if ! cmp -s "$file" "$relative"; then
            echo "differs from the committed file: $relative"
            status=1
        fi
    done < <(find "$target" -type f -print0)
    [ $status -eq 0 ] && echo "All generated files match data/ and game/."
    exit $status
fi
echo "Content written to data/ and game/."
