#!/usr/bin/env bash
# Installs what is missing, builds in release mode into build-release and runs every benchmark
# (the bench_* executables under build-release/bench), printing their figures. The sound
# benchmarks play into a private PulseAudio server with a null sink, started here and stopped
# afterwards. Extra arguments are name patterns: tools/run-bench.sh playwav runs bench_*playwav*.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD_DIR=build-release BUILD_TYPE=Release tools/build.sh

runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER="unix:$runtime/pulse.sock"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
pulseaudio -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  --load="module-native-protocol-unix socket=$runtime/pulse.sock auth-anonymous=1" \
  --load="module-null-sink sink_name=test rate=44100 norewinds=1" \
  --load="module-always-sink" >"$runtime/pulse.log" 2>&1 &
pulse_pid=$!
stop_pulse() { kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; rm -rf "$runtime"; }
trap stop_pulse EXIT
for _ in $(seq 50); do
  [ -S "$runtime/pulse.sock" ] && break
  sleep 0.1
done
[ -S "$runtime/pulse.sock" ] || { echo "PulseAudio se nepodařilo spustit:"; cat "$runtime/pulse.log"; }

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
  if ! "$bench"; then
    echo "(skončil s chybou)"
    status=1
  fi
  echo
done < <(find build-release/bench -type f -executable -name 'bench_*' | sort)
exit $status
