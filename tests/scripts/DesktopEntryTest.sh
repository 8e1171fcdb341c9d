#!/usr/bin/env bash
# The menu entry passes the freedesktop.org validator without errors, warnings or hints: a
# desktop that finds fault with an entry may hide it or show it twice.
set -euo pipefail
entry=$1
if ! command -v desktop-file-validate >/dev/null; then
    echo "desktop-file-validate is missing: scripts/setup.sh installs desktop-file-utils" >&2
    exit 1
fi
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report" >&2; exit 1; }
if [ -n "$report" ]; then
    echo "$report" >&2
    exit 1
fi
