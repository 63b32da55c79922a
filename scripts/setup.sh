#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessera need, only those
# that are missing. Quiet and quick when everything is there.
set -euo pipefail

PACKAGES=(
    # build
    g++ cmake make pkg-config
    freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
    libopenal-dev libalut-dev liblua5.1-0-dev libxml2-dev libpng-dev libjpeg62-turbo-dev
    libx11-dev libxrandr-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # fuzzing (scripts/fuzz.sh): clang and its libFuzzer runtime
    clang libclang-rt-dev
    # the formatting check (scripts/check-format.sh)
    clang-format
    # headless display, input and screenshots for tests and the first run
    xvfb xauth x11-utils x11-apps xdotool imagemagick sox
    # the Debian package (scripts/package.sh and its test): dpkg-shlibdeps computes its
    # dependencies
    dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
