#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build). Extra arguments go to the build step
# (for example a target name: tools/build.sh --target testovani). CMAKE_ARGS, when set, is one
# extra argument for the configure step (tools/run-tests.sh --sanitize sets the compiler flags).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
configure=(-S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE")
[ -n "${CMAKE_ARGS:-}" ] && configure+=("$CMAKE_ARGS")
cmake "${configure[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
