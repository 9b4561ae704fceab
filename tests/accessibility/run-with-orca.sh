#!/bin/sh
# Runs a command beside the desktop's screen reader, Orca, started for it alone: its settings in a
# folder of this run, gsettings in memory, and no speech synthesizer, so that nothing is heard and
# every sentence Orca would say goes to its debug log, named to the command by TESS_ORCA_LOG and
# written line by line. Orca will not start while it sees another process named orca of the same
# user, a person's own reader among them, so this one runs in a process namespace of its own with
# its own /proc, where it sees nothing of the machine's; the others are left alone. Runs take
# turns on a lock all the same: each holds a whole desktop and a reader. Run it inside
# tests/accessibility/run-with-atspi.sh (a private desktop's buses) on tests/silent_bus/run-on-x.sh.
set -eu
if [ -z "${TESS_ORCA_LOCKED:-}" ]; then
  TESS_ORCA_LOCKED=1 exec flock -w "${TESS_ORCA_LOCK_WAIT:-300}" /tmp/tess-orca.lock sh "$0" "$@"
fi
command -v orca >/dev/null || { echo "setup: orca is not installed (scripts/install-deps.sh)" >&2; exit 99; }
# A user namespace keeps the user's own id, so the buses and the X server take Orca as before;
# --kill-child ends Orca with this script however it ends.
private="unshare --user --map-current-user --pid --fork --mount-proc --kill-child"
$private true 2>/dev/null || { echo "setup: no process namespace of its own for Orca (unshare)" >&2; exit 99; }
scratch=$(mktemp -d)
orca=""
cleanup() {
  if [ -n "$orca" ]; then
    # Orca (unshare's child) is asked first; a reader that does not end soon is ended.
    reader=$(pgrep -P "$orca" || true)
    kill ${reader:-"$orca"} 2>/dev/null || true
    tries=0
    while kill -0 "$orca" 2>/dev/null && [ "$tries" -lt 40 ]; do tries=$((tries + 1)); sleep 0.05; done
    kill -9 ${reader:-} "$orca" 2>/dev/null || true
    wait "$orca" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/prefs"
# Read by Orca as it starts, from the settings folder given below.
cat >"$scratch/prefs/orca-customizations.py" <<'PY'
import orca.debug
import orca.settings
# Speech stays on, so that Orca says all it would, with no synthesizer to say it to.
orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
# The log is read while Orca runs.
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
export TESS_ORCA_LOG="$scratch/orca.log"
GSETTINGS_BACKEND=memory XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch" XDG_CACHE_HOME="$scratch" \
  $private orca --user-prefs "$scratch/prefs" --debug-file "$TESS_ORCA_LOG" >"$scratch/orca.out" 2>&1 &
orca=$!
# Up once it listens to the registry; a busy machine can take many seconds to load it.
tries=0
until grep -q "ORCA: Starting registry" "$TESS_ORCA_LOG" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 2400 ] || ! kill -0 "$orca" 2>/dev/null; then
    echo "setup: Orca did not start:" >&2
    cat "$scratch/orca.out" >&2
    tail -n 20 "$TESS_ORCA_LOG" >&2 2>/dev/null || true
    exit 99
  fi
  sleep 0.05
done
status=0
"$@" || status=$?
exit "$status"
