#!/usr/bin/env bash
# Runs every test: the plain build, the sanitizer build, and the fuzzer.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
# The sanitizer build and the fuzzer report leaks of the project's own code only.
export LSAN_OPTIONS="suppressions=$PWD/tests/unicorn_leaks.supp"

cmake -S . -B build >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DDRIVETOOLS_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

tests/fuzz/run.sh
