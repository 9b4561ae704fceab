#!/usr/bin/env bash
# Runs ctest with the given arguments and two slots per processor: a test that works takes two
# (PROCESSORS 2), one that mostly waits on a peer, a child or a time-out takes one, so waiting tests
# run beside working ones without two working tests ever sharing a processor.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ctest "$@" -j "$((2 * $(nproc)))"
