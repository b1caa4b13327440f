#!/usr/bin/env bash
# Builds the .COM programs and dosmachine, without the tests, in build-demo/,
# and runs both tools on a default simulated machine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
cmake -S . -B build-demo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" >/dev/null
bash tests/cli/session.sh build-demo/dosmachine
