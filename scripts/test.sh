#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# TESSARIN_PRESET picks the configure preset (default: "default"; CI uses "ci", warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${TESSARIN_PRESET:-default}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
