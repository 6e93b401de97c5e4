#!/usr/bin/env bash
# Builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
