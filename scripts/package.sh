#!/usr/bin/env bash
# Builds the Debian package of Tessera: a release build of the program in build-package/, then
# CPack's DEB generator, whose dependencies dpkg-shlibdeps computes from the linked libraries.
# Prints the package's name, its dependencies and, when lintian is installed, lintian's verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build-package scripts/build.sh -DCMAKE_BUILD_TYPE=Release \
    -DTESSERA_BUILD_TESTS=OFF -DTESSERA_BUILD_BENCH=OFF "$@"
cpack -G DEB --config build-package/CPackConfig.cmake -B build-package >/dev/null
package=$(ls build-package/tessera_*.deb)
echo "Package: $package"
echo "Depends: $(dpkg-deb -f "$package" Depends)"
if command -v lintian >/dev/null; then
    echo "lintian:"
    lintian "$package" || true
else
    echo "(lintian is not installed: apt-get install lintian checks the package as Debian does)"
fi
