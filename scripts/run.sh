#!/usr/bin/env bash
# Installs what is missing, builds and starts tessarin.
# TESSARIN_WEB_ORIGIN and TESSARIN_PINNED_SPKI, when set, are the service's origin and key pins.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
config=()
[ -n "${TESSARIN_WEB_ORIGIN:-}" ] && config+=("-DTESSARIN_WEB_ORIGIN=${TESSARIN_WEB_ORIGIN}")
[ -n "${TESSARIN_PINNED_SPKI:-}" ] && config+=("-DTESSARIN_PINNED_SPKI=${TESSARIN_PINNED_SPKI}")
cmake --preset default "${config[@]}"
cmake --build --preset default --target tessarin tessarin-widget
bash scripts/install-desktop-entry.sh "$PWD/build/app/tessarin"
exec ./build/app/tessarin "$@"
