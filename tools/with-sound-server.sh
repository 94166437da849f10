#!/usr/bin/env bash
# Runs a command with a private sound server whose only sink is a null sink named "test" (the
# default sink; its monitor captures what was played):
#   tools/with-sound-server.sh [--server pulseaudio|pipewire] command...
# pulseaudio (the default): PulseAudio 16. pipewire: PipeWire with its session manager
# (WirePlumber, on a private session bus) and its PulseAudio server, as on Debian 12's desktop.
# XDG_RUNTIME_DIR and PULSE_SERVER point the command at it; SOUND_SERVER names it and
# SOUND_SERVER_PIDS lists its processes (for a test that freezes them). Everything is stopped when
# the command ends. Without norewinds=1 PulseAudio's monitor loses audio.
set -euo pipefail
server=pulseaudio
if [ "${1:-}" = "--server" ]; then
  server=$2
  shift 2
fi
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
stop_servers() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$runtime"
}
trap stop_servers EXIT
export XDG_RUNTIME_DIR=$runtime
unset PIPEWIRE_REMOTE DBUS_SESSION_BUS_ADDRESS

wait_for() { # path, what
  for _ in $(seq 100); do
    [ -S "$1" ] && return 0
    sleep 0.1
  done
  echo "$2 se nepodařilo spustit:"; cat "$runtime"/*.log; return 1
}

case "$server" in
pulseaudio)
  export PULSE_SERVER="unix:$runtime/pulse.sock"
  # The sink keeps its rate: by default PulseAudio moves an idle sink to 48 kHz for a 48 kHz
  # stream, and the monitor (recorded at 44,1 kHz) would then carry every sound resampled twice.
  mkdir -p "$runtime/config/pulse"
  printf 'default-sample-rate = 44100\nalternate-sample-rate = 44100\n' >"$runtime/config/pulse/daemon.conf"
  PULSE_CONFIG=$runtime/config/pulse/daemon.conf pulseaudio -n --use-pid-file=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
    --load="module-native-protocol-unix socket=$runtime/pulse.sock auth-anonymous=1" \
    --load="module-null-sink sink_name=test rate=44100 norewinds=1" \
    --load="module-always-sink" >"$runtime/pulse.log" 2>&1 &
  pids+=($!)
  wait_for "$runtime/pulse.sock" PulseAudio
  ;;
pipewire)
  # WirePlumber keeps its state (default sink, stream volumes) here, not in the user's home.
  export XDG_STATE_HOME=$runtime/state XDG_CONFIG_HOME=$runtime/config
  # No Bluetooth: its monitor needs systemd-logind, and without logind (a bare root, a container)
  # WirePlumber stops at start-up. A file of the same name here replaces the system's.
  mkdir -p "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
  echo "-- Bluetooth stays off for the private test server." \
    >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/90-enable-all.lua"
  pipewire -c "$here/sound-server/pipewire.conf" >"$runtime/pipewire.log" 2>&1 &
  pids+=($!)
  wait_for "$runtime/pipewire-0" PipeWire
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$runtime/bus" >"$runtime/dbus.log" 2>&1 &
  pids+=($!)
  wait_for "$runtime/bus" D-Bus
  DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" wireplumber >"$runtime/wireplumber.log" 2>&1 &
  pids+=($!)
  pipewire -c "$here/sound-server/pipewire-pulse.conf" >"$runtime/pipewire-pulse.log" 2>&1 &
  pids+=($!)
  wait_for "$runtime/pulse/native" "PipeWire-Pulse"
  export PULSE_SERVER="unix:$runtime/pulse/native"
  # The session manager has made the null sink the default once the PulseAudio side names it.
  for _ in $(seq 100); do
    pactl info 2>/dev/null | grep -q '^Default Sink: test$' && break
    sleep 0.1
  done
  ;;
*)
  echo "Neznámý zvukový server: $server"; exit 2 ;;
esac
export SOUND_SERVER=$server
export SOUND_SERVER_PIDS="${pids[*]}"
"$@"
