#!/usr/bin/env bash
# Starts a command on a private X display with a window manager, as a user's desktop would, and
# checks that it reaches the program's main window: waits for the window "Testování 2.0.6",
# saves a screenshot, checks that the status text stands in the ready green RGB (0, 128, 0), then
# closes the window as the close box would and expects the program to exit with status 0.
#
# Usage: tools/desktop-check.sh SCREENSHOT.png COMMAND [ARG...]
# Environment: WAIT_SECONDS (default 900) bounds the wait for the window, which may include
# building the program. ANSWER_FOLDER, when set, is typed into the folder dialog "Vyberte
# pracovní složku" that the program started from the desktop menu shows first, as an operator
# would type it, followed by Enter.
# Needs Xvfb, openbox, wmctrl, ImageMagick's import and convert, and xdotool for ANSWER_FOLDER
# (CI installs them).
set -uo pipefail

TITLE="Testování 2.0.6"
GREEN="rgb(0,128,0)"
# The ready text "OK - opakování testu: N" at 13 px draws a few hundred pixels in full green;
# "NEPŘIPRAVENA" draws none.
MIN_GREEN_PIXELS=60

shot=$1
shift
wait_seconds=${WAIT_SECONDS:-900}

fail() {
  echo "desktop-check: $*" >&2
  exit 1
}

display=:77
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/tmp/desktop-check-xvfb.log 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do
  [ -e /tmp/.X11-unix/X77 ] && break
  sleep 0.1
done
[ -e /tmp/.X11-unix/X77 ] || fail "Xvfb did not start: $(cat /tmp/desktop-check-xvfb.log)"
openbox >/tmp/desktop-check-openbox.log 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

"$@" &
app_pid=$!
start=$SECONDS
if [ -n "${ANSWER_FOLDER:-}" ]; then
  dialog="Vyberte pracovní složku"
  until dialog_id=$(xdotool search --name "^$dialog\$" 2>/dev/null | head -n 1) && [ -n "$dialog_id" ]; do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "the command ended (status $?) before the dialog \"$dialog\" appeared"; }
    [ $((SECONDS - start)) -lt "$wait_seconds" ] || fail "no dialog \"$dialog\" within $wait_seconds s"
    sleep 0.5
  done
  echo "desktop-check: dialog \"$dialog\" after $((SECONDS - start)) s; choosing $ANSWER_FOLDER"
  sleep 0.5
  xdotool windowactivate --sync "$dialog_id" type --delay 20 "$ANSWER_FOLDER" || fail "could not type into the dialog"
  xdotool key Return || fail "could not press Enter in the dialog"
fi
until wmctrl -l 2>/dev/null | awk '{ $1 = $2 = $3 = ""; sub(/^ +/, ""); print }' | grep -qxF "$TITLE"; do
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "the command ended (status $?) before the window \"$TITLE\" appeared"; }
  [ $((SECONDS - start)) -lt "$wait_seconds" ] || fail "no window \"$TITLE\" within $wait_seconds s"
  sleep 0.5
done
echo "desktop-check: window \"$TITLE\" after $((SECONDS - start)) s"
# Let the window paint before the screenshot.
sleep 1
import -window root "$shot" || fail "no screenshot"
green=$(convert "$shot" -fill black +opaque "$GREEN" -fill white -opaque "$GREEN" \
  -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
echo "desktop-check: screenshot $shot, $green pixels in the ready green"
[ "$green" -ge "$MIN_GREEN_PIXELS" ] ||
  fail "the status text is not the ready text in green ($green pixels of $GREEN)"

# The close box: the window manager asks the window to close.
wmctrl -c "$TITLE" || fail "could not ask the window to close"
for _ in $(seq 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "the program did not exit within 30 s of closing its main window"
fi
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "desktop-check: the program closed cleanly"
