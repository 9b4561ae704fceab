#!/usr/bin/env bash
# Cold starts, offscreen: alternating pairs of tessarin and of a bare Qt Widgets window of the same
# size that paints one line of text, each timed from exec until its first frame is painted (a
# probe loaded into both programs stamps the end of that frame and ends the program). Prints both
# medians and the ratio of the pairs: the median and its middle half (goal: the middle half at
# most 1.5). Usage: bench/startup.sh [build folder] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
pairs="${TESSARIN_STARTUP_PAIRS:-31}"
tessarin="$build/app/tessarin"
bare="$build/bench/bench_bare_window"
probe="$build/bench/libbench_first_paint_probe.so"
for file in "$tessarin" "$bare" "$probe"; do
  [ -e "$file" ] || { echo "missing $file: cmake --build $build --target tessarin bench_bare_window bench_first_paint_probe" >&2; exit 1; }
done

scratch="$(mktemp -d)"
chmod 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT

# A private session: no running tessarin to hand over to, no saved settings, no session bus.
mkdir -m 700 "$scratch/runtime" "$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

# Milliseconds (with a fraction) from exec until the program's first frame is painted.
time_one() {
  local stamp="$scratch/painted" start end
  rm -f "$stamp"
  start=$(date +%s%N)
  TESS_FIRST_PAINT_FILE="$stamp" LD_PRELOAD="$PWD/$probe" timeout 60 "$1" >/dev/null 2>&1 || true
  [ -s "$stamp" ] || { echo "$1 painted nothing" >&2; exit 1; }
  end=$(cat "$stamp")
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) / 1e6 }'
}

: >"$scratch/pairs"
for i in $(seq 1 "$pairs"); do
  # The order flips every pair, so both see the same moments of a busy machine.
  if ((i % 2)); then a=$(time_one "$tessarin"); b=$(time_one "$bare"); else b=$(time_one "$bare"); a=$(time_one "$tessarin"); fi
  echo "$a $b" >>"$scratch/pairs"
done

awk -v n="$pairs" '
  function sorted_at(arr, k,   i, j, t, m, c) {
    m = 0; for (i in arr) c[++m] = arr[i]
    for (i = 2; i <= m; i++) { t = c[i]; for (j = i - 1; j >= 1 && c[j] > t; j--) c[j + 1] = c[j]; c[j + 1] = t }
    return c[k]
  }
  { app[NR] = $1; bare[NR] = $2; ratio[NR] = $1 / $2 }
  END {
    mid = int(n / 2) + 1; lo = int(n / 4) + 1; hi = int(3 * n / 4) + 1
    printf "tessarin: median %.1f ms to its first painted frame over %d cold starts\n", sorted_at(app, mid), n
    printf "bare window with one line of text: median %.1f ms\n", sorted_at(bare, mid)
    r = sorted_at(ratio, mid); l = sorted_at(ratio, lo); h = sorted_at(ratio, hi)
    printf "ratio: %.2f (middle half %.2f-%.2f; goal: middle half <= 1.5) %s\n", r, l, h, (h <= 1.5 ? "ok" : "FAIL")
    exit (h <= 1.5 ? 0 : 1)
  }' "$scratch/pairs"
