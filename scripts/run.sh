#!/usr/bin/env bash
# Installs what is missing, builds and starts tessarin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tessarin tessarin-widget
exec ./build/app/tessarin "$@"
