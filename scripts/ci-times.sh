#!/usr/bin/env bash
# Where CI's time went: the wall time of each step .ci/run took (from its step log), then for each
# build folder the slowest build steps (.ninja_log) and the slowest tests (ctest's cost data).
# Usage: scripts/ci-times.sh [step log, default build/ci-steps.tsv] [how many rows, default 8]
set -uo pipefail
cd "$(dirname "$0")/.."
log="${1:-build/ci-steps.tsv}"
rows="${2:-8}"
if [ -f "$log" ]; then
  echo "CI steps (wall time):"
  awk -F'\t' '{ printf "  %6d s  %s\n", $2, $1; total += $2 } END { printf "  %6d s  in all (%.1f min)\n", total, total / 60 }' "$log"
fi
for dir in build build-asan build-fuzz; do
  ninja_log="$dir/.ninja_log"
  [ -f "$ninja_log" ] || continue
  # A step built twice keeps its last line; the times are milliseconds of wall time per step.
  echo "$dir: build steps, summed and slowest:"
  awk 'NR > 1 { t[$4] = $2 - $1 } END { for (o in t) { s += t[o]; n++ } printf "  %d steps, %.0f s of step time\n", n, s / 1000
       for (o in t) printf "%d %s\n", t[o], o }' "$ninja_log" |
    { read -r summary; echo "$summary"; sort -rn | head -n "$rows" | awk '{ printf "  %6.1f s  %s\n", $1 / 1000, $2 }'; }
  cost="$dir/Testing/Temporary/CTestCostData.txt"
  if [ -f "$cost" ]; then
    echo "$dir: slowest tests (seconds of their last run):"
    awk '/^---/ { exit } NF == 3 { printf "%s %s\n", $3, $1 }' "$cost" | sort -rn | head -n "$rows" |
      awk '{ printf "  %6.1f s  %s\n", $1, $2 }'
  fi
done
