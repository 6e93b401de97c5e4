#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the same tests under the address and
# undefined-behaviour sanitizers, then a bounded fuzz run of the integer conversion, then the
# counters and run-time routines built for Windows (MinGW-w64) with their tests under Wine.
# Name stages to run only those: scripts/test.sh dev asan
# ZELPA_WERROR=ON makes compiler warnings fatal.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh

stages=("$@")
((${#stages[@]})) || stages=(dev asan fuzz mingw)

for stage in "${stages[@]}"; do
    echo "=== $stage"
    cmake --workflow --preset "$stage" --fresh
done
