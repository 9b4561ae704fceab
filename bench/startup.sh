#!/usr/bin/env bash
# Cold starts under one Xvfb server: 20 alternating starts of tessarin and of a bare Qt Widgets
# window of the same size, each timed from exec until its window is mapped. Prints both medians and
# the ratio (goal: at most 1.5). Usage: bench/startup.sh [build folder] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${TESSARIN_STARTUP_RUNS:-20}"
tessarin="$build/app/tessarin"
bare="$build/bench/bench_bare_window"
for program in "$tessarin" "$bare"; do
  [ -x "$program" ] || { echo "missing $program: cmake --build $build --target tessarin bench_bare_window" >&2; exit 1; }
done
for tool in Xvfb xev xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages xvfb, x11-utils)" >&2; exit 1; }
done

scratch="$(mktemp -d)"
chmod 700 "$scratch"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }

# Every top-level window mapped on the server shows up as one MapNotify line.
mkfifo "$scratch/events"
stdbuf -oL xev -root -event substructure >"$scratch/events" 2>/dev/null &
pids+=($!)
exec 3<"$scratch/events"

# A private session: no running tessarin to hand over to, no saved settings.
mkdir -m 700 "$scratch/runtime" "$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
unset DBUS_SESSION_BUS_ADDRESS

# Milliseconds from exec until the program's window is mapped.
time_one() {
  local line start end pid
  while read -r -t 0.05 line <&3; do :; done  # anything left from the last run
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  while read -r -t 60 line <&3; do
    [[ "$line" == MapNotify* ]] && break
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$scratch/tessarin.ms"
: >"$scratch/bare.ms"
for _ in $(seq 1 "$runs"); do
  time_one "$tessarin" >>"$scratch/tessarin.ms"
  time_one "$bare" >>"$scratch/bare.ms"
done
app=$(median <"$scratch/tessarin.ms")
base=$(median <"$scratch/bare.ms")
echo "tessarin: median ${app} ms to a mapped window over ${runs} cold starts"
echo "bare Qt Widgets window: median ${base} ms"
awk -v a="$app" -v b="$base" 'BEGIN { printf "ratio: %.2f (goal <= 1.5)\n", a / b }'
