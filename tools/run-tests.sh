#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. The sound test plays through a
# private PulseAudio server with a null sink (tools/with-sound-server.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh

cd build
tools_dir=$(cd ../tools && pwd)
"$tools_dir/with-sound-server.sh" ctest --output-on-failure -j"$(nproc)" "$@"
