#!/usr/bin/env bash
# Prints the size of GRAFTDRV and ALIASDRV, packed and unpacked, and for an
# attach, a listing and a detach the instructions each executes under the
# emulator and an estimate of the time on the palmtop's 7.91 MHz 80186. Builds
# first; the build directory is the first argument, build/ by default.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
"$build/bench/com_bench" "$build/dos"
