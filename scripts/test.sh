#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test twice: in the
# normal build and in an AddressSanitizer + UndefinedBehaviorSanitizer build (the presets
# "normal" and "sanitizer", in build/ and build-asan/). Runs headless on its own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh

# Here, and so in CI, a warning fails the build.
scripts/build.sh -DTESSERA_WERROR=ON
PRESET=sanitizer scripts/build.sh -DTESSERA_WERROR=ON

source scripts/xvfb.sh
start_private_display

# Automated runs: no failure window, OpenAL Soft's silent device instead of a sound card.
export TESSERA_NO_DIALOG=1
export ALSOFT_DRIVERS=null
# The options menu's settings file: never the user's own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

echo "==== Tests (normal build)"
ctest --test-dir build --output-on-failure -j2

echo "==== Tests (AddressSanitizer + UndefinedBehaviorSanitizer build)"
# llvmpipe without rasteriser threads: LeakSanitizer's exit-time scan stops every thread, and
# it crashed now and then on driver threads that were exiting at that moment.
LP_NUM_THREADS=0 \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j2
