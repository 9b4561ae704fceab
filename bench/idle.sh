#!/usr/bin/env bash
# What the program costs doing nothing on the sign-in screen: tessarin on a private X server (Xvfb,
# no window manager), CPU time (utime + stime from /proc) over a window of seconds, printed as % of
# one core: shown, then minimised as a window manager does it (bench_window_state), then restored;
# then shown with the desktop's accessibility on (a private session bus with the accessibility bus
# launcher, its status on, and the registry the app registers with, as under a screen reader);
# last the same shown screen on the offscreen platform. Goal: shown, restored and with
# accessibility on <= 1.5 %, minimised ~ 0.
# Usage: bench/idle.sh [build folder] [program] (default: build, <build>/app/tessarin)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
program="${2:-$build/app/tessarin}"
seconds="${TESSARIN_IDLE_SECONDS:-10}"
state="$build/bench/bench_window_state"
for file in "$program" "$state"; do
  [ -x "$file" ] || { echo "missing $file: cmake --build $build --target tessarin bench_window_state" >&2; exit 1; }
done

scratch="$(mktemp -d)"
chmod 700 "$scratch"
xvfb="" app="" launcher="" bus=""
cleanup() {
  for pid in $app $launcher $xvfb; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# A private session: no running tessarin to hand over to, no saved settings, no session bus.
mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS

ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# % of one core the process used over the next $seconds seconds.
measure() {
  local before after
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%5.1f %% of a core (%d ticks in %d s)", 100 * t / hz / s, t, s }'
}

# The id of the program's window, once it is mapped.
window_of() {
  local tries=0 id=""
  while [ -z "$id" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] && kill -0 "$1" 2>/dev/null || { echo "no window of $program came" >&2; exit 1; }
    sleep 0.05
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Tessarin": \(/ { print $1; exit }')
  done
  echo "$id"
}

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$scratch/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 200 ] && kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$scratch/display")"

QT_QPA_PLATFORM=xcb "$program" >"$scratch/app.log" 2>&1 &
app=$!
window=$(window_of "$app")
sleep 3   # past the splash and the start's own work
echo "X server, sign-in screen shown:     $(measure "$app")"
"$state" "$window" iconic
sleep 1
echo "X server, window minimised:         $(measure "$app")"
"$state" "$window" normal
sleep 1
echo "X server, restored:                 $(measure "$app")"
kill "$app"; wait "$app" 2>/dev/null || true

spi=/usr/libexec/at-spi-bus-launcher
if [ -x "$spi" ]; then
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$scratch/bus.address" 4>"$scratch/bus.pid"
  bus=$(cat "$scratch/bus.pid")
  export DBUS_SESSION_BUS_ADDRESS; DBUS_SESSION_BUS_ADDRESS=$(cat "$scratch/bus.address")
  GSETTINGS_BACKEND=memory "$spi" --launch-immediately --a11y=1 --screen-reader=1 >"$scratch/launcher.log" 2>&1 &
  launcher=$!
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || { echo "the accessibility bus launcher did not start" >&2; exit 1; }
    sleep 0.05
  done
  QT_QPA_PLATFORM=xcb "$program" >"$scratch/app.log" 2>&1 &
  app=$!
  window_of "$app" >/dev/null
  sleep 3
  echo "X server, accessibility on, shown:  $(measure "$app")"
  kill "$app"; wait "$app" 2>/dev/null || true
  kill "$launcher"; wait "$launcher" 2>/dev/null || true
  kill "$bus" 2>/dev/null || true
  launcher="" bus=""
  unset DBUS_SESSION_BUS_ADDRESS
else
  echo "X server, accessibility on, shown:  skipped: no at-spi-bus-launcher (at-spi2-core)"
fi

QT_QPA_PLATFORM=offscreen "$program" >"$scratch/app.log" 2>&1 &
app=$!
sleep 4
echo "offscreen, sign-in screen shown:    $(measure "$app")"
