#!/usr/bin/env bash
# Runs every fuzz target built in the fuzz preset for a while, all at once, each from a copy of its
# seed corpus (fuzz/corpus/<name>/) and with its dictionary (fuzz/<name>.dict) when it has them, so
# the repository is never written. Usage: fuzz/run.sh [seconds per target, default 20] [targets at
# once, default one per processor].
# TESSARIN_FUZZ_BUILD names the build folder (default build-fuzz; CI's sanitizer build, build-asan,
# has them too). A target that fails leaves its input under <build folder>/fuzz-artifacts/ and its
# log is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${2:-$(nproc)}"
source_dir="$PWD"
build_dir="$source_dir/${TESSARIN_FUZZ_BUILD:-build-fuzz}"
bin_dir="$build_dir/fuzz"
artifacts="$build_dir/fuzz-artifacts"
mapfile -t targets < <(find "$bin_dir" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $bin_dir (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/tess-fuzz-run-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

run_one() {
  local target="$1" name="${1#fuzz_}"
  local corpus="$work/$name" log="$work/$name.log"
  mkdir -p "$corpus"
  if [ -d "$source_dir/fuzz/corpus/$name" ]; then cp -R "$source_dir/fuzz/corpus/$name/." "$corpus/"; fi
  # A single input running for -timeout seconds counts as a hang.
  local args=(-max_total_time="$seconds" -timeout=25 -artifact_prefix="$artifacts/$name-")
  if [ -f "$source_dir/fuzz/$name.dict" ]; then args+=(-dict="$source_dir/fuzz/$name.dict"); fi
  # From inside the temporary folder, so nothing a target writes beside itself lands in the tree.
  if (cd "$work" && "$bin_dir/$target" "${args[@]}" "$corpus" >"$log" 2>&1); then
    echo "$target: $(grep -m1 'DONE' "$log" | tr -s ' \t' ' ')"
  else
    echo "$target FAILED:" >&2
    tail -n 60 "$log" >&2
    return 1
  fi
}
export -f run_one
export source_dir bin_dir artifacts work seconds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
