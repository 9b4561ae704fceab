#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# TESSARIN_PRESET picks the configure preset (default: "default"; CI uses "ci", warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
preset="${TESSARIN_PRESET:-default}"
step "install what is missing" bash scripts/install-deps.sh
step "configure ($preset)" cmake --preset "$preset"
step "build ($preset)" cmake --build --preset "$preset"
step "tests ($preset)" bash scripts/ctest.sh --preset "$preset"
