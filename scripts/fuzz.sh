#!/usr/bin/env bash
# Builds the fuzz harnesses as libFuzzer programs with clang and runs them.
#   scripts/fuzz.sh [HARNESS] [SECONDS]
# Without HARNESS every harness runs for SECONDS (default 60) in turn. New inputs that widen
# coverage are kept in build/fuzz/corpus/<HARNESS>; a crash is written to the current folder
# as crash-<hash>: copy it into fuzz/corpus/<HARNESS>/ so the test suite replays it for ever.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v clang++ >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang
fi
harness=${1:-}
seconds=${2:-60}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOOLKR_FUZZ=ON >/dev/null
cmake --build build/fuzz --parallel "$(nproc)" --target toolkr_fuzz

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
if [ -n "$harness" ]; then
    names=("$harness")
else
    names=()
    for seeds in fuzz/corpus/*/; do
        names+=("$(basename "$seeds")")
    done
fi
failed=0
for name in "${names[@]}"; do
    mkdir -p "build/fuzz/corpus/$name"
    log="build/fuzz/$name.log"
    echo "== $name: $seconds s"
    "build/fuzz/bin/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1 || failed=1
    grep -E "number_of_executed_units|new_units_added|ERROR|invariant|SUMMARY|Test unit written" "$log" || true
done
exit "$failed"
