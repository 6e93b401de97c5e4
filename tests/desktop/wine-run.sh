#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, for ctest and the test discovery
# (ZelpaWine.cmake), started again only when Wine did not start it (winerun.py):
#   wine-run.sh WINE WINESERVER PROGRAM [ARGS...]
PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")/.." exec python3 -m desktop.winerun "$@"
