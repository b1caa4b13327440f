#!/usr/bin/env bash
# Prints the size of GRAFTDRV.COM and ALIASDRV.COM and the instructions each
# executes under the emulator for an attach, a listing and a detach. Builds
# first; the build directory is the first argument, build/ by default.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
"$build/bench/com_bench" "$build/dos/GRAFTDRV.COM" "$build/dos/ALIASDRV.COM"
