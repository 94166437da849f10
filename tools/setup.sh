#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need. Idempotent: only
# missing packages are installed. Every package of the project is listed here and nowhere else.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config                      # compiler and build
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins       # windows (and the offscreen platform for tests)
  qt6-charts-dev libqt6opengl6-dev                      # charts (Qt Charts needs Qt OpenGL's CMake files)
  qt6-multimedia-dev libgl-dev                          # sound output
  qt6-translations-l10n                                 # Qt's Czech texts in the workspace-folder dialog
  libpipewire-0.3-dev                                   # sound output to PipeWire with a real-time callback
  libpulse-dev                                          # sound output that can replace queued audio
  libsndfile1-dev                                       # WAV decoding
  libebur128-dev                                        # loudness and true peak of the recordings (EBU R 128)
  libboost-math-dev                                     # t, F, chi-squared and normal distributions (header-only)
  fonts-dejavu-core                                     # Czech glyphs offscreen and in PNG images
  pulseaudio pulseaudio-utils                           # sound servers with a null sink for the sound tests:
  pipewire pipewire-bin pipewire-pulse wireplumber      #   PulseAudio, and PipeWire with its session manager
  dbus-daemon                                           #   (which wants a session bus of its own)
  xvfb xauth                                            # screenshots without a display
  sox espeak-ng                                         # demo workspace recordings
  librsvg2-bin                                          # the 48×48 icon drawn from its SVG at build time
  file                                                  # the package's library dependencies (CPack)
  shellcheck                                            # the shell scripts of CI and tools/ are checked first
  clang libclang-rt-14-dev                              # fuzz targets of the file readers (libFuzzer runtime)
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
echo "Instaluji balíčky: ${missing[*]}"
"${SUDO[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
