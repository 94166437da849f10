#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build). Extra arguments go to the build step
# (for example a target name: tools/build.sh --target testovani).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
