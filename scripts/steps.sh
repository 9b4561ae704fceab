# Sourced by the build and CI scripts: `step NAME COMMAND...` runs one step and says how long it
# took. With TESSARIN_STEP_LOG set, each step's wall time is also appended there as
# "NAME<TAB>SECONDS", which scripts/ci-times.sh reads back.
step() {
  local name="$1" start end status=0
  shift
  start=$(date +%s)
  echo "== $name" >&2
  "$@" || status=$?
  end=$(date +%s)
  echo "== $name: $((end - start)) s$([ "$status" -eq 0 ] || echo ", failed ($status)")" >&2
  if [ -n "${TESSARIN_STEP_LOG:-}" ]; then
    printf '%s\t%s\n' "$name" "$((end - start))" >>"$TESSARIN_STEP_LOG"
  fi
  return "$status"
}
