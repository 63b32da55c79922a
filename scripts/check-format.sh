#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the root .clang-format says (the fuzz
# corpus is input data, not code). Names the files that differ and fails; `clang-format -i
# FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
patterns=('*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- "${patterns[@]}" ':!:tests/fuzz/corpus/**')
else
    mapfile -t files < <(find . -path ./tests/fuzz/corpus -prune -o -path './build*' -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) \
        -print | sed 's|^\./||' | sort)
fi
# One clang-format for all files: a file that differs is named in its errors.
status=0
report=$(printf '%s\0' "${files[@]}" |
    xargs -0 clang-format --style=file:.clang-format --dry-run --Werror 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
    unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
        <<<"$report" | sort -u)
    if [ -z "$unformatted" ]; then
        echo "$report" | tail -n 20
        echo "clang-format failed (exit code $status)."
    else
        echo "Not formatted as .clang-format says (clang-format -i FILE formats it):"
        sed 's/^/    /' <<<"$unformatted"
    fi
    exit 1
fi
echo "==== Formatting: the ${#files[@]} C++ files follow .clang-format"
