#!/bin/sh
# Runs a command on a private X server (Xvfb) with Qt's xcb platform: unlike the offscreen
# platform, it makes Qt's accessibility bridge, which reads the session bus as a window is shown.
# No accessibility bus is named by the environment or on the new server.
# A server that cannot be had is the setup's failure, not the command's: said on a line that
# begins "setup: ", with exit status 99.
set -eu
setup_failed() {
  echo "setup: $*" >&2
  exit 99
}
scratch=$(mktemp -d) || setup_failed "no scratch folder for the X server"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# The server picks a free display and writes its number once it accepts connections.
# -noreset: by default the server resets when its last client leaves, and drops every connection
# not yet set up as it does so. The accessibility bus launcher opens the display, names its bus
# there and closes it again, most often as the only client; a client that connects during the
# reset that follows (the registry the bus starts, on a busy machine) is refused.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$scratch/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    cat "$scratch/xvfb.log" >&2
    setup_failed "Xvfb did not start"
  fi
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$scratch/display")" QT_QPA_PLATFORM=xcb
unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
