#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine:
#   wine-run.sh WINE WINESERVER PREFIX PROGRAM [ARGS...]
# Quiet and non-interactive, with no display: Wine's own messages are off, PREFIX is the one
# prefix that the machine's cross builds share, and the program's CR LF line ends become LF so
# that its output reads as a native program's would.
#
# Wine's server and its service processes outlive the program and would hold on to the output
# that ctest waits on. So whoever finds no server starts one that lingers a few seconds between
# programs, and brings up the prefix and its services with their output sent nowhere; the
# lock makes tests that start in parallel wait for that instead of doing it twice.
set -euo pipefail
wine=$1
wineserver=$2
export WINEPREFIX=$3
shift 3
export WINEDEBUG=-all
# No Mono or Gecko: nothing offers to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$WINEPREFIX"
flock --close "$WINEPREFIX.lock" bash -c 'if "$2" --persistent=10; then "$1" wineboot --init; fi' \
    start-wine "$wine" "$wineserver" </dev/null >/dev/null 2>&1 || true
"$wine" "$@" </dev/null | tr -d '\r'
