#!/bin/bash
# Builds the tool fuzzer with clang++ in build-fuzz/ and runs it for a bounded
# time (FUZZ_SECONDS, 120 by default) from a copy of the seed corpus, so the
# committed corpus never grows. Any finding fails the run and leaves its input
# in build-fuzz/findings/. The .COM programs it compares with on a sample of
# inputs come with it, from the DOS build's own toolchain, in build-fuzz/dos/.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-120}"
jobs="$(nproc)"

CXX=clang++ cmake -S "$root" -B "$build" -DDRIVETOOLS_FUZZ=ON -DDRIVETOOLS_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tool_fuzzer make_corpus -j "$jobs" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"

# The committed corpus is what make_corpus writes; a stale one fails.
"$build/tests/fuzz/make_corpus" "$work/seeds"
if ! diff -r "$root/tests/fuzz/corpus" "$work/seeds" >/dev/null; then
    echo "tests/fuzz/corpus differs from what make_corpus writes; regenerate it" >&2
    exit 1
fi

rm -rf "$build/findings"
mkdir -p "$build/findings"
fuzzer="$build/tests/fuzz/tool_fuzzer"

# Every seed against the .COM programs first, then the sampled comparison. A
# run longer than ten seconds is a hang (a DPB chain that loops, say), and a
# finding.
DRIVETOOLS_COM_EVERY_INPUT=1 "$fuzzer" -timeout=10 -artifact_prefix="$build/findings/" "$work"/seeds/* \
    2>"$work/seeds.log" || { cat "$work/seeds.log" >&2; exit 1; }

cp "$root"/tests/fuzz/corpus/* "$work/corpus/"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/" "$work/corpus"
