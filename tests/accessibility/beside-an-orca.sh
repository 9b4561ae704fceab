#!/bin/sh
# Runs a command (tests/accessibility/run-with-orca.sh and its test) beside a stand-in for a
# person's own screen reader: a process of this user named orca, which Orca's check for another
# reader finds. The command's Orca must start all the same, and leave the stand-in running: a
# stand-in ended meanwhile fails the run. Runs take turns on run-with-orca.sh's lock, held here
# while the stand-in lives.
set -eu
if [ -z "${TESS_ORCA_LOCKED:-}" ]; then
  TESS_ORCA_LOCKED=1 exec flock -w "${TESS_ORCA_LOCK_WAIT:-300}" /tmp/tess-orca.lock sh "$0" "$@"
fi
scratch=$(mktemp -d)
standin=""
cleanup() {
  if [ -n "$standin" ]; then kill "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# A process's name is the file it was started from.
ln -s "$(command -v sleep)" "$scratch/orca"
"$scratch/orca" 3600 &
standin=$!
tries=0
until pgrep -u "$(id -u)" -x orca | grep -qx "$standin"; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "setup: the stand-in is not seen as orca" >&2; exit 99; }
  sleep 0.05
done
status=0
"$@" || status=$?
if ! kill -0 "$standin" 2>/dev/null; then
  echo "the process named orca beside the tests was ended" >&2
  status=1
fi
exit "$status"
