#!/usr/bin/env bash
# Runs the whole suite of a build `runs` times, one test per processor as CI does, while load like
# a busy developer machine's runs beside it: one busy process per processor, half of them
# memory-heavy (each copying 64 MiB blocks over and over). Prints each run's result; exits 0 only
# when every run passed. The load ends with the script, however it ends.
#
#   bash scripts/stress-suite.sh [build folder] [runs]      (defaults: build, 3)
#
# TESSARIN_STRESS_PER_PROCESSOR=2 puts two busy processes beside each processor instead of one.
# Each run's ctest output is kept in <build folder>/stress/<date and time>/run-<n>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-3}"
per="${TESSARIN_STRESS_PER_PROCESSOR:-1}"

[ -f "$build/CTestTestfile.cmake" ] || { echo "stress-suite: no built tests in $build" >&2; exit 2; }
command -v stress-ng >/dev/null || { echo "stress-suite: stress-ng is missing (bash scripts/install-deps.sh)" >&2; exit 2; }

# The test preset brings the sanitizers' options along with a sanitizer build.
preset=default
if grep -q -- '-fsanitize=[^ ]*address' "$build/CMakeCache.txt"; then
  preset=asan
elif grep -q -- '-fsanitize=thread' "$build/CMakeCache.txt"; then
  preset=tsan
fi

processors="$(nproc)"
busy=$((processors * per))
memory=$((busy / 2))
computing=$((busy - memory))

# In a process group of its own, so that every worker goes with it.
setsid stress-ng --cpu "$computing" --vm "$memory" --vm-bytes 64M --timeout 0 --quiet &
load=$!
stop_load() {
  kill -TERM -- "-$load" 2>/dev/null || true
  wait "$load" 2>/dev/null || true
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP
# Should this script be killed outright, the load still ends within a second.
script=$$
( while kill -0 "$script" 2>/dev/null; do sleep 1; done; kill -TERM -- "-$load" 2>/dev/null ) &
echo "stress-suite: $build ($preset), $runs run(s) beside $computing busy and $memory memory-heavy processes on $processors processors"

logs="$build/stress/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
failed_runs=0
for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  started=$SECONDS
  status=0
  ctest --preset "$preset" --test-dir "$build" -j "$processors" >"$log" 2>&1 || status=$?
  took=$((SECONDS - started))
  summary="$(grep -E '^[0-9]+% tests passed' "$log" || echo "ctest ended with $status")"
  if [ "$status" -eq 0 ]; then
    echo "run $run of $runs: passed in $took s: $summary"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run of $runs: FAILED in $took s: $summary (log: $log)"
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true
  fi
done

if [ "$failed_runs" -eq 0 ]; then
  echo "stress-suite: every run passed"
else
  echo "stress-suite: $failed_runs of $runs run(s) failed"
  exit 1
fi
