#!/usr/bin/env bash
# The race of several booths on one workspace with the full count of runs: two and four
# processes of the program's own session code started at the same millisecond, RUNS runs each
# (default 200); every run must give distinct participant numbers and complete result files.
# Prints the figures of each case. RACE_DIR puts the workspaces on another file system (a
# network folder mounted there); RACE_DELAY_MS is how far ahead the common start is set.
#
#   tools/run-race.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
runs=${1:-200}
tools/build.sh --target test_participantrace --target raceworker >/dev/null
where=${RACE_DIR:-${TMPDIR:-/tmp}}
echo "file system of $where: $(stat -f -c %T "$where")"
for tag in "two booths, empty workspace" "four booths, empty workspace"; do
  RACE_ROUNDS=$runs RACE_DELAY_MS=${RACE_DELAY_MS:-400} QTEST_FUNCTION_TIMEOUT=36000000 \
    "$BUILD_DIR/tests/core/session/test_participantrace" "boothsNeverShareANumber:$tag" 2>&1 |
    grep -E "QINFO|FAIL|Totals" | sed 's/^QINFO *: *[^)]*) //'
done
