#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode into build-package and makes the
# Debian package build-package/testovani_<version>_<architecture>.deb with CPack. Install it on
# a listening machine with: sudo apt install ./build-package/testovani_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/testovani_*.deb
