#!/usr/bin/env bash
# Runs a command with a runtime folder and a session bus of its own and no display: for tests
# that start a Wayland compositor of their own (tests/e2e/wayland_test.py), so that any number
# can run at once. The accessibility bus that the session bus starts keeps its socket in the
# runtime folder. What the bus (and the services it starts) print goes to the log file.
#     tests/desktop/waylandsession.sh [--log FILE] COMMAND [ARGUMENT...]
set -uo pipefail

log=/dev/null
if [[ ${1:-} == --log ]]; then
    log=$2
    shift 2
fi
: >"$log"

runtime=$(mktemp -d -t zelpa-wayland.XXXXXX) || exit 1
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

dbus-run-session -- sh -c '"$@" >&3 2>&4 3>&- 4>&-' sh "$@" 3>&1 4>&2 >>"$log" 2>&1
