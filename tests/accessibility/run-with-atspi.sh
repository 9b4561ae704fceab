#!/bin/sh
# Runs a command on a private session bus with the desktop's accessibility bus launcher (which
# owns org.a11y.Bus, holds the accessibility status and starts the accessibility bus, on which the
# registry is started when first asked for). TESS_A11Y_AT_START=1 starts with accessibility on, as
# a desktop with a screen reader running does; otherwise it starts off. The settings the launcher
# reads stay in its memory. Run it on a private X server: tests/silent_bus/run-on-x.sh.
# What cannot be started is the setup's failure, not the command's: said on a line that begins
# "setup: ", with exit status 99.
set -eu
setup_failed() {
  echo "setup: $*" >&2
  exit 99
}
if [ -z "${TESS_PRIVATE_SESSION:-}" ]; then
  TESS_PRIVATE_SESSION=1 exec dbus-run-session -- sh "$0" "$@"
fi
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$candidate" ]; then launcher=$candidate; break; fi
done
[ -n "$launcher" ] || setup_failed "at-spi-bus-launcher is not installed (at-spi2-core)"
on=${TESS_A11Y_AT_START:-0}
# The launcher puts its bus's socket under the runtime folder: one of this run's own.
runtime=$(mktemp -d) || setup_failed "no runtime folder for the accessibility bus"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
GSETTINGS_BACKEND=memory "$launcher" --launch-immediately --a11y="$on" --screen-reader=0 &
started=$!
export TESS_A11Y_LAUNCHER_PID=$started
cleanup() {
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
tries=0
# Asked without starting the service: the bus would start a second launcher, with other settings.
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$started" 2>/dev/null; then setup_failed "the accessibility bus did not start"; fi
  sleep 0.05
done
# The registry, as on a desktop where it runs before the app starts: started on its bus by a first call.
address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
  sed -n 's/^ *string "\(.*\)"$/\1/p')
[ -n "$address" ] || setup_failed "the accessibility bus launcher gave no address"
dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/accessible/root \
  org.a11y.atspi.Accessible.GetChildren >/dev/null || setup_failed "the accessibility registry did not start"
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
status=0
"$@" || status=$?
exit "$status"
