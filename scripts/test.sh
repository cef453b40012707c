#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Checks that no static of src/ is destroyed at exit. Compiles
# the whole tree in the Release configuration too (the tests included, as a
# developer builds it), so that warnings that only optimisation raises fail
# here; the tests run once, in the sanitizer build. Installs what is missing
# first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/asan}
RELEASE_DIR=${RELEASE_DIR:-build/release}
JOBS=${JOBS:-$(nproc)}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLVO_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
BUILD_DIR="$BUILD_DIR" JOBS="$JOBS" scripts/check-exit-time-destructors.sh

cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVO_BUILD_TESTS=ON -DKOLVO_BUILD_BENCH=ON
cmake --build "$RELEASE_DIR" -j "$JOBS"

cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600
