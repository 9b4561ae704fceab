#!/bin/sh
# Runs a command on a private X server (Xvfb) with Qt's xcb platform: unlike the offscreen
# platform, it makes Qt's accessibility bridge, which reads the session bus as a window is shown.
# No accessibility bus is named by the environment or on the new server.
set -eu
scratch=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# The server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$scratch/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$scratch/display")" QT_QPA_PLATFORM=xcb
unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
