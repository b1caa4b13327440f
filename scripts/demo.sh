#!/usr/bin/env bash
# Builds everything and runs both tools on a default simulated machine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
bash tests/cli/session.sh build/dosmachine
