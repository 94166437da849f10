#!/usr/bin/env bash
# Installs what is missing, builds in release mode into build-release and runs every benchmark
# (the bench_* executables under build-release/bench), printing their figures. The sound
# benchmarks play into a private sound server with a null sink, started here and stopped
# afterwards: bench_playwav, bench_startup and bench_opentest once on PipeWire and once on
# PulseAudio, the others on PulseAudio. A figure with a target is followed by a line with the
# target and "OK" or "NAD CÍLEM"; each benchmark's heading gives the load average at its start
# (the figures are wall times: on a loaded machine they grow).
# Extra arguments are name patterns: tools/run-bench.sh playwav runs bench_*playwav*.
set -euo pipefail
cd "$(dirname "$0")/.."
# The whole run happens inside the private sound server, never on the user's own device.
if [ -z "${BENCH_SOUND_SERVER:-}" ]; then
  BENCH_SOUND_SERVER=1 exec tools/with-sound-server.sh "$0" "$@"
fi
tools/setup.sh
BUILD_DIR=build-release BUILD_TYPE=Release tools/build.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# Targets: the text of a figure's line and the most its median may be, in ms.
targets=(
  "start-up to main window shown|100"
  "opening a test, six 10 s|30"
  "importing 20 stations|2000"
  "reading the study with 20 stations|1000"
  "screening, comparisons and box plots with letters|300"
  "check of 36 recordings, 2 processors|1000"
  "waveform of a 60 s stereo 48 kHz reference ready|50"
)
# Passes a benchmark's output through; after each line that has a target, prints it beside it.
judge() {
  local line target text limit verdict
  while IFS= read -r line; do
    printf '%s
' "$line"
    for target in "${targets[@]}"; do
      text=${target%|*}
      limit=${target##*|}
      if [[ $line == *"$text"* && $line =~ median\ ([0-9.]+)\ ms ]]; then
        verdict=$(awk -v m="${BASH_REMATCH[1]}" -v l="$limit" 'BEGIN { print (m <= l) ? "OK" : "NAD CÍLEM" }')
        printf '    medián %s ms, cíl ≤ %s ms: %s\n' "${BASH_REMATCH[1]}" "$limit" "$verdict"
      fi
    done
  done
}

patterns=("$@")
[ ${#patterns[@]} -eq 0 ] && patterns=("")
status=0
while IFS= read -r bench; do
  name=$(basename "$bench")
  wanted=0
  for pattern in "${patterns[@]}"; do
    [[ "$name" == *"$pattern"* ]] && wanted=1
  done
  [ $wanted -eq 1 ] || continue
  echo "== $name (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  run=("$bench")
  if [ "$name" = bench_playwav ] || [ "$name" = bench_startup ] || [ "$name" = bench_opentest ]; then
    # "$0" is expanded by the inner shell: it is the benchmark's path.
    # shellcheck disable=SC2016
    run=(bash -c 'echo "-- PipeWire" && tools/with-sound-server.sh --server pipewire "$0" &&
      echo "-- PulseAudio" && tools/with-sound-server.sh --server pulseaudio "$0"' "$bench")
  fi
  if ! "${run[@]}" | judge; then
    echo "(skončil s chybou)"
    status=1
  fi
  echo
done < <(find build-release/bench -type f -executable -name 'bench_*' | sort)
exit $status
