#!/bin/sh
# Runs a command in a private D-Bus session with a fresh keyring daemon, unlocked, and a private
# home: nothing of the user's own keyring or settings is touched.
set -eu
home=$(mktemp -d)
chmod 700 "$home"
trap 'rm -rf "$home"' EXIT
for d in config data cache runtime; do mkdir -m 700 "$home/$d"; done
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
unset DISPLAY WAYLAND_DISPLAY
# The daemon leaves with the session's bus when the command is done.
dbus-run-session -- sh -c '
  printf "%s" "keyring-test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  TESS_KEYRING=1 exec "$@"' sh "$@"
