#!/usr/bin/env bash
# Installs what is missing, builds in release mode into build-release and runs every benchmark
# (the bench_* executables under build-release/bench), printing their figures. The sound
# benchmarks play into a private sound server with a null sink, started here and stopped
# afterwards: bench_playwav once on PipeWire and once on PulseAudio, the others on PulseAudio.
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
  echo "== $name"
  run=("$bench")
  if [ "$name" = bench_playwav ]; then
    # "$0" is expanded by the inner shell: it is the benchmark's path.
    # shellcheck disable=SC2016
    run=(bash -c 'tools/with-sound-server.sh --server pipewire "$0" && tools/with-sound-server.sh --server pulseaudio "$0"' "$bench")
  fi
  if ! "${run[@]}"; then
    echo "(skončil s chybou)"
    status=1
  fi
  echo
done < <(find build-release/bench -type f -executable -name 'bench_*' | sort)
exit $status
