#!/usr/bin/env bash
# Zelpa for Windows in one command: builds Qt for Windows once per machine (scripts/windows-qt.sh),
# cross-builds the program with MinGW-w64 against it and makes what Windows users download: the
# zip to run without installing, build/windows/Zelpa-<version>-win64.zip, and the installer,
# build/windows/Zelpa-<version>-win64-setup.exe, whose paths it prints last.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh

ZELPA_QT_PREFIX=$(scripts/windows-qt.sh)
export ZELPA_QT_PREFIX
cmake --preset windows --log-level=WARNING
cmake --build --preset windows --target zelpa
cpack --preset windows | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
