#!/usr/bin/env bash
# Counts the skipped test functions of the last CTest run in a build folder, per test, from the
# tests' own output (CTest counts a test that skipped as passed):
#   tools/test-skips.sh [BUILD_DIR]        (default: build)
# Prints one line per test that ran and fails when any test skipped other than the known one:
# the content checks of Qt's sink through PipeWire's PulseAudio server (test_wavplayer_pipewire).
set -euo pipefail
cd "$(dirname "$0")/.."
log=${1:-build}/Testing/Temporary/LastTest.log
if [ ! -f "$log" ]; then
  echo "test-skips: no CTest log at $log" >&2
  exit 2
fi
# LastTest.log holds each test's whole output after a line "N/M Test: NAME"; Qt Test reports a
# skipped function (or data row) as a line "SKIP   : Class::function(row) reason".
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; if (!(name in skips)) { skips[name] = 0; names[++count] = name } next }
  /^SKIP   : / && name != "" {
    skips[name]++
    if (name == "test_wavplayer_pipewire" && index($0, "Qt'\''s sink through PipeWire'\''s PulseAudio server") > 0)
      known[name]++
    else
      unexpected[++bad] = name ": " $0
  }
  END {
    printf "skipped test functions per test:\n"
    for (i = 1; i <= count; i++) {
      n = names[i]
      printf "  %-36s %3d%s\n", n, skips[n], (n in known) ? sprintf(" (%d known: Qt sink on PipeWire)", known[n]) : ""
    }
    if (bad > 0) {
      printf "unexpected skips (%d):\n", bad
      for (i = 1; i <= bad; i++)
        printf "  %s\n", unexpected[i]
      exit 1
    }
    printf "no unexpected skips\n"
  }
' "$log"
