#!/usr/bin/env bash
# Builds the core, strovane-cli and their tests (no windows) under AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build folder, and runs the core, serial and fuzz-replay
# tests there: any memory error, leak or undefined behaviour fails the run.
# Usage: scripts/test-sanitizers.sh [BUILD_DIR] [ctest arguments...]   (default: build-sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-sanitizers}
shift || true

bash scripts/install-missing.sh cmake g++ make libpugixml-dev libgtest-dev libgmock-dev clang-format python3

# -O1 keeps the build and the runs quick while the reports keep their lines. The instrumented code
# makes GCC's maybe-uninitialized analysis report false positives inside the standard headers
# (std::regex, for one); the optimised native build keeps that warning.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
sanitizers+=" -Wno-maybe-uninitialized"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror -DSTROVANE_GUI=OFF -DSTROVANE_BENCHMARKS=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build_dir"
ctest --output-on-failure -j "$jobs" -L 'core|serial|fuzz' "$@"
