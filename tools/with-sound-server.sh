#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only sink is a null sink named "test"
# (its monitor "test.monitor" captures what was played). PULSE_SERVER and XDG_RUNTIME_DIR point
# the command at it; the server is stopped when the command ends. Without norewinds=1 the
# monitor loses audio.
set -euo pipefail
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER="unix:$runtime/pulse.sock"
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
# The server's process, for a test that makes it stop answering for a moment.
export PULSE_SERVER_PID=$pulse_pid
"$@"
