#!/usr/bin/env bash
# Builds the fuzz targets (the preset "fuzz": clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/ or $BUILD_DIR) and runs each for SECONDS (default
# 60) from its corpus in tests/fuzz/corpus/TARGET/. Prints for each target the executions, the
# coverage and the failures found.
#   FUZZ_TARGETS="world png"   only these targets (default: all)
#   FUZZ_JOBS=2                run that many targets at a time (default 1)
# New inputs collect in BUILD_DIR/fuzz-corpus/TARGET/ (kept between runs); an input that makes a
# target fail is written to BUILD_DIR/findings/TARGET/. Exit code 1 when anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${FUZZ_JOBS:-1}
read -r -a TARGETS <<<"${FUZZ_TARGETS:-world png jpeg tga obj xml savegame font stamp}"

scripts/setup.sh
cmake --preset fuzz -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

fuzz_one() {
    local target=$1
    local work="$BUILD_DIR/fuzz-corpus/$target" findings="$BUILD_DIR/findings/$target"
    mkdir -p "$work" "$findings" "$BUILD_DIR/fuzz-logs"
    # The seeds are only read: what the fuzzer adds goes to the working corpus, listed first.
    "$BUILD_DIR/tests/fuzz/fuzz_$target" "$work" "tests/fuzz/corpus/$target" \
        -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$BUILD_DIR/fuzz-logs/$target.log" 2>&1 || true
}

summary_line() {
    local target=$1 log="$BUILD_DIR/fuzz-logs/$1.log"
    local runs rate status coverage features corpus failures
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    status=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
    corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9A-Za-z]*\).*/\1/p' <<<"$status")
    failures=$(find "$BUILD_DIR/findings/$target" -type f | wc -l)
    printf '%-9s %12s %8s %9s %9s %12s %9s\n' "$target" "${runs:-?}" "${rate:-?}" \
        "${coverage:-?}" "${features:-?}" "${corpus:-?}" "$failures"
    if [ "$failures" -gt 0 ] || [ -z "$runs" ]; then
        grep -E 'ERROR|SUMMARY|Test unit written' "$log" | sed 's/^/    /' | head -5
        return 1
    fi
}

echo "==== Fuzzing ${TARGETS[*]} for $SECONDS_PER_TARGET s each, $JOBS at a time"
running=0
for target in "${TARGETS[@]}"; do
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

printf '%-9s %12s %8s %9s %9s %12s %9s\n' target executions "exec/s" coverage features \
    "corpus" failures
failed=0
for target in "${TARGETS[@]}"; do
    summary_line "$target" || failed=1
done
[ "$failed" -eq 0 ] || echo "Failing inputs are in $BUILD_DIR/findings/; logs in $BUILD_DIR/fuzz-logs/."
exit "$failed"
