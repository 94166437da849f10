#!/usr/bin/env bash
# Installs what is missing, builds, creates demo-workspace/ if it is absent and starts the
# program in it (the program's workspace is its current directory).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh --target testovani drawcheckmark demostudy
tools/make-demo-workspace.sh demo-workspace build/tools/drawcheckmark build/tools/demostudy
cd demo-workspace
exec ../build/testovani
