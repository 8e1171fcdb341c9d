#!/usr/bin/env bash
# Checks the layers of src/, then builds and runs the whole test suite: once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded link and simulator
# tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-layers.sh
jobs=$(nproc)
# The tests mostly wait on serial lines and child programs, not on the processor.
test_jobs=$((jobs * 4))

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOOLKR_SANITIZE=address,undefined -DTOOLKR_BENCH=ON >/dev/null
cmake --build build/asan --parallel "$jobs"
ctest --test-dir build/asan --output-on-failure --parallel "$test_jobs"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOOLKR_SANITIZE=thread -DTOOLKR_THREADED_ONLY=ON >/dev/null
cmake --build build/tsan --parallel "$jobs" --target toolkr_threaded_tests
ctest --test-dir build/tsan --output-on-failure --parallel "$test_jobs" -L threaded
