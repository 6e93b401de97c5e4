#!/usr/bin/env bash
# tests/desktop/wine-run.sh runs a program once more only when Wine did not start it (no output, exit
# code 1, Wine's message that it could not place the shared user data), and says why; a program
# that ran is run once, whatever its end. Wine is a stand-in (fakewine.sh) that behaves as each
# case asks.
#     winerun_test.sh WINE_RUN_SH
set -euo pipefail
run=$1
wine=$(dirname "$0")/fakewine.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache
# A server runs already: one that is asked to start refuses.
printf '#!/bin/sh\ncase $1 in --persistent*) exit 2 ;; esac\n' >"$scratch/wineserver"
chmod +x "$scratch/wineserver"

failures=0
# check STARTS EXIT RUNS OUTPUT REASON: the stand-in's behaviour at each start, and what
# wine-run.sh must end with, how many starts it makes, what it prints and whether it gives a
# reason for a second start.
check() {
    local starts=$1 exit=$2 runs=$3 output=$4 reason=$5 status=0 problems=() gave=none
    export FAKE_STARTS=$starts FAKE_COUNT=$scratch/count
    rm -f "$FAKE_COUNT"
    "$run" "$wine" "$scratch/wineserver" test.exe >"$scratch/out" 2>"$scratch/err" ||
        status=$?
    ((status == exit)) || problems+=("exit code $status, not $exit")
    [[ $(cat "$FAKE_COUNT" 2>/dev/null) == "$runs" ]] ||
        problems+=("$(cat "$FAKE_COUNT" 2>/dev/null || echo no) starts, not $runs")
    [[ $(<"$scratch/out") == "$output" ]] || problems+=("printed '$(<"$scratch/out")'")
    grep -q "Wine did not start test.exe" "$scratch/err" && gave=reason
    [[ $gave == "$reason" ]] || problems+=("reason: $gave, not $reason ($(<"$scratch/err"))")
    if ((${#problems[@]})); then
        echo "FAIL [$starts]: ${problems[*]}"
        failures=$((failures + 1))
    else
        echo "ok   [$starts]"
    fi
}
check "ran" 0 1 "[  PASSED  ] a test" none
check "unplaced ran" 0 2 "[  PASSED  ] a test" reason
check "unplaced unplaced" 1 2 "" reason
check "failed ran" 1 1 "[  FAILED  ] a test" none
check "silent ran" 1 1 "" none
((failures == 0))
