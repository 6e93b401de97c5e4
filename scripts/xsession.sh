#!/usr/bin/env bash
# Runs a command on a virtual X server and a session bus of its own, so that any number can run
# at once: xvfb-run -a picks a free display, dbus-run-session starts the bus, and both end with
# the command. A command that ends with exit code 75 (tests/desktop/xsession.py: the window
# manager could not use the display) has done nothing yet and runs again on a display started
# anew.
# What the server and the bus (and the services it starts) print goes to the log file, not
# among what the command prints.
#     scripts/xsession.sh [--screen WIDTHxHEIGHT] [--log FILE] COMMAND [ARGUMENT...]
set -uo pipefail

if [[ ${1:-} == --on-display ]]; then
    # The second half, run by xvfb-run on the display: the bus and what it starts print to the
    # log, the command prints where this script was asked to print.
    log=$2
    shift 2
    exec dbus-run-session -- sh -c 'exec "$@" >&3 2>&4 3>&- 4>&-' sh "$@" \
        3>&1 4>&2 >>"$log" 2>&1
fi

screen=1024x768
log=/dev/null
while [[ ${1:-} == --screen || ${1:-} == --log ]]; do
    case $1 in
    --screen) screen=$2 ;;
    --log) log=$2 ;;
    esac
    shift 2
done
attempts=3
: >"$log"

# The accessibility bus keeps its socket in the runtime folder: one of its own for each run.
runtime=$(mktemp -d -t zelpa-xsession.XXXXXX) || exit 1
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

for ((attempt = 1; ; attempt++)); do
    xvfb-run -a -e "$log" -s "-screen 0 ${screen}x24" "$0" --on-display "$log" "$@"
    code=$?
    if ((code != 75 || attempt == attempts)); then
        exit "$code"
    fi
    echo "xsession.sh: the display was unusable, trying another ($attempt of $attempts)" >&2
done
