#!/usr/bin/env bash
# Builds the content generators and writes every generated game file into game/.
# With --check, generates into a temporary directory instead and fails if any generated file
# differs from the committed one (the generators are deterministic).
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

target=game
if [ "${1:-}" = "--check" ]; then
    target=$(mktemp -d)
    trap 'rm -rf "$target"; [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
fi
for generator in $GENERATORS; do
    "$BUILD_DIR/tools/$generator" "$target"
done

if [ "$target" != game ]; then
    status=0
    while IFS= read -r -d '' file; do
        relative=${file#"$target"/}
        if ! cmp -s "$file" "game/$relative"; then
            echo "differs from the committed file: game/$relative"
            status=1
        fi
    done < <(find "$target" -type f -print0)
    [ $status -eq 0 ] && echo "All generated files match game/."
    exit $status
fi
echo "Content written to game/."
