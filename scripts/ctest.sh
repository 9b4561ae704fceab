#!/usr/bin/env bash
# Runs ctest with the given arguments, one test per processor.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ctest "$@" -j "$(nproc)"
