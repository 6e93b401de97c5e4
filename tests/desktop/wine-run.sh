#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine:
#   wine-run.sh WINE WINESERVER PROGRAM [ARGS...]
# Quiet and non-interactive, with no display, in the machine's Wine prefix, on a server that the
# programs share (tests/desktop/wineprefix.py sets both up and gives the environment); the
# program's CR LF line ends become LF so that its output reads as a native program's would.
#
# Now and then Wine fails to start a program at all: it cannot place the shared user data, the
# page every Windows process has at 0x7ffe0000, in the new process, prints that on its err
# channel and ends with exit code 1 before the program has run. Only then is the program run
# once more, with the reason printed; a program that ran is never run again, whatever its end.
set -euo pipefail
wine=$1
wineserver=$2
shift 2
unset DISPLAY WAYLAND_DISPLAY
environment=$(PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")/.." \
    python3 -m desktop.wineprefix --server "$wine" "$wineserver")
while IFS= read -r variable; do
    export "${variable?}"
done <<<"$environment"
# Wine's errors about the process's memory (the prefix's WINEDEBUG lets them through) are kept
# apart from what the program prints; before the process has a thread, they come without its
# number in front.
not_started="err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for attempt in 1 2; do
    status=0
    "$wine" "$@" </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
    if ((status == 1 && attempt == 1)) && [[ ! -s $scratch/out ]] &&
        grep -qF "$not_started" "$scratch/err"; then
        echo "wine-run.sh: Wine did not start $1 ($(head -n 1 "$scratch/err"));" \
            "running it again" >&2
        continue
    fi
    break
done
tr -d '\r' <"$scratch/out"
grep -v "err:virtual:" "$scratch/err" >&2 || true
exit "$status"
