#!/usr/bin/env bash
# Runs the whole suite of a build `runs` times, one test per processor as CI does, while load like
# a busy developer machine's runs beside it: one busy process per processor, half of them
# memory-heavy (each copying 64 MiB blocks over and over). Prints each run's result; exits 0 only
# when every run passed. The load ends with the script, however it ends.
#
#   bash scripts/stress-suite.sh [build folder] [runs]      (defaults: build, 3)
#
# TESSARIN_STRESS_PER_PROCESSOR=2 puts two busy processes beside each processor instead of one.
# TESSARIN_STRESS_CPUS=0,1 (a list as taskset takes it: 0-3,6) holds the suite to those processors,
# one test per processor of the set, as on a small machine whose neighbours are busy: the load
# runs on those processors and, separately, on every other one.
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

# "0-2,5" -> "0 1 2 5".
expand_cpus() {
  local part
  local -a parts
  IFS=, read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
      seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    elif [[ "$part" =~ ^[0-9]+$ ]]; then
      echo "$part"
    else
      return 1
    fi
  done
}
join_cpus() { paste -sd, -; }

# The processors this script may use, and the suite's share of them.
allowed="$(taskset -pc $$ | sed 's/.*: //')"
all_cpus="$(expand_cpus "$allowed" | sort -n | uniq)"
if [ -n "${TESSARIN_STRESS_CPUS:-}" ]; then
  suite_cpus="$(expand_cpus "$TESSARIN_STRESS_CPUS" | sort -n | uniq)" ||
    { echo "stress-suite: TESSARIN_STRESS_CPUS=$TESSARIN_STRESS_CPUS is not a list of processors" >&2; exit 2; }
  [ -n "$suite_cpus" ] || { echo "stress-suite: TESSARIN_STRESS_CPUS names no processor" >&2; exit 2; }
  outside="$(comm -23 <(echo "$suite_cpus" | sort) <(echo "$all_cpus" | sort))"
  [ -z "$outside" ] || { echo "stress-suite: processor(s) $(echo "$outside" | join_cpus) not available here ($allowed)" >&2; exit 2; }
else
  suite_cpus="$all_cpus"
fi
other_cpus="$(comm -23 <(echo "$all_cpus" | sort) <(echo "$suite_cpus" | sort) | sort -n)"
suite_set="$(echo "$suite_cpus" | join_cpus)"
other_set="$(echo "$other_cpus" | join_cpus)"
processors="$(echo "$suite_cpus" | wc -l)"
others="$(echo -n "$other_cpus" | grep -c . || true)"

# One group of busy processes held to `cpus`, `count` per processor there, half of them
# memory-heavy; each group in a process group of its own, so that every worker goes with it.
loads=()
beside=""
start_load() {
  local cpus="$1" count="$2"
  local memory=$((count / 2))
  local computing=$((count - memory))
  local -a workers=(--cpu "$computing")
  # stress-ng reads a count of 0 as one per processor: a group too small for both leaves one out.
  [ "$memory" -gt 0 ] && workers+=(--vm "$memory" --vm-bytes 64M)
  setsid taskset -c "$cpus" stress-ng "${workers[@]}" --timeout 0 --quiet &
  loads+=("$!")
  beside="${beside:+$beside; }$computing busy and $memory memory-heavy on processor(s) $cpus"
}
stop_load() {
  local load
  for load in "${loads[@]}"; do kill -TERM -- "-$load" 2>/dev/null || true; done
  for load in "${loads[@]}"; do wait "$load" 2>/dev/null || true; done
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP
start_load "$suite_set" $((processors * per))
if [ "$others" -gt 0 ]; then start_load "$other_set" $((others * per)); fi
# Should this script be killed outright, the load still ends within a second.
script=$$
watched="${loads[*]}"
( while kill -0 "$script" 2>/dev/null; do sleep 1; done
  for load in $watched; do kill -TERM -- "-$load" 2>/dev/null; done ) &
echo "stress-suite: $build ($preset), $runs run(s) on processor(s) $suite_set beside $beside"

logs="$build/stress/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
failed_runs=0
for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  started=$SECONDS
  status=0
  taskset -c "$suite_set" ctest --preset "$preset" --test-dir "$build" -j "$processors" >"$log" 2>&1 || status=$?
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
