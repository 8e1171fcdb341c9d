#!/usr/bin/env bash
# Builds ToolKR into build/ and starts the window against a simulated KR-35 H printer.
# Extra arguments go to toolkr (for a real printer: scripts/run.sh --real).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLKR_TESTS=OFF -DTOOLKR_BENCH=ON >/dev/null
cmake --build build --parallel
if [ "${1:-}" = "--real" ]; then
    shift
    exec build/bin/toolkr "$@"
fi
exec build/bin/toolkr --simulate "KR-35 H" "$@"
