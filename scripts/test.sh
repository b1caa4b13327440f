#!/usr/bin/env bash
# Runs every test: a Release build with the whole ctest and the archives for
# DOS users, a Debug build with the sanitizers and the whole ctest again, a
# RelWithDebInfo build built only, and the fuzzer (clang's RelWithDebInfo).
# Warnings are errors in each of these builds; a user's build leaves them
# warnings.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
# The sanitizer build and the fuzzer report leaks of the project's own code only.
export LSAN_OPTIONS="suppressions=$PWD/tests/unicorn_leaks.supp"

configure() {
    local build=$1
    shift
    cmake -S . -B "$build" -DDRIVETOOLS_WERROR=ON "$@" >/dev/null
    cmake --build "$build" -j"$jobs"
}

configure build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target dist
ctest --test-dir build --output-on-failure -j"$jobs"

configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDRIVETOOLS_SANITIZE=ON
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The same code at -O2 -g, whose warnings may differ from -O3's and -O0's; its
# tests would only repeat the Release build's.
configure build-relwithdebinfo -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The .COM programs do not depend on how the host tools that make them were
# built.
for program in GRAFTDRV.COM ALIASDRV.COM; do
    for other in build-sanitize build-relwithdebinfo; do
        cmp "build/dos/$program" "$other/dos/$program"
    done
done

tests/fuzz/run.sh
