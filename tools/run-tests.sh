#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. The sound test plays through a
# private PulseAudio server with a null sink (tools/with-sound-server.sh).
#
#   tools/run-tests.sh [ctest arguments]              the ordinary build in build/
#   tools/run-tests.sh --sanitize [ctest arguments]   a separate build in build-sanitize/ with
#       AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi

tools/setup.sh
# The scripts that CI and a new user run are checked before anything is built.
shellcheck -x .ci/run tools/*.sh tools/package/testovani-demo.in
echo "shellcheck: .ci/run and tools/ passed"
if [ "$sanitize" -eq 1 ]; then
  export BUILD_DIR=build-sanitize
  export CMAKE_ARGS="-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # Every report ends the process with an error, so CTest counts it as a failed test.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tools/lsan-suppressions.txt}
fi
tools/build.sh

cd "${BUILD_DIR:-build}"
tools_dir=$(cd ../tools && pwd)
"$tools_dir/with-sound-server.sh" ctest --output-on-failure -j"$(nproc)" "$@"
