#!/usr/bin/env bash
# Builds and runs the tests in stages, each a workflow preset of CMakePresets.json (configure,
# build, ctest): the static checks, the debug build, the same tests under the address and
# undefined-behaviour sanitizers, a bounded fuzz run of the integer conversion, the README's
# package and run commands in roots that hold only their package lists' packages, the counters
# and run-time routines built for Windows (MinGW-w64) with their tests under Wine, then the
# program for Windows against the Qt for Windows that scripts/windows-qt.sh builds once per
# machine: its widget tests, its zip and the zip's Zelpa.exe under Wine; last, the release
# command run twice on the commit checked out, which must make the same packages both times.
# Name stages to run only those: scripts/test.sh dev asan
# Every stage named runs, whatever became of the ones before it; the last lines say how each
# went, and the exit status is 1 unless every one passed. A stage configures afresh only when
# its build folder has no cache or one made from other preset settings or another source folder.
# ZELPA_WERROR=ON makes compiler warnings fatal. ctest runs as many tests at once as nproc gives
# cores, unless CTEST_PARALLEL_LEVEL says otherwise.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit

stages=("$@")
((${#stages[@]})) || stages=(static dev asan fuzz fresh mingw windows reproducible)
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

declare -A outcome
interrupted=0
trap 'interrupted=1' INT

# What the configure preset of `stage` sets, as CMake resolves it (ZELPA_WERROR included).
preset_settings() {
    cmake --preset "$1" -N
}

# Whether the build folder's cache was made from the preset as it is now, in this source folder.
cache_is_current() {
    local stage=$1 build=build/$1
    [[ -f $build/CMakeCache.txt && -f $build/zelpa-preset.txt ]] || return 1
    grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$build/CMakeCache.txt" || return 1
    [[ $(preset_settings "$stage") == "$(<"$build/zelpa-preset.txt")" ]]
}

# The step of the workflow that the log reached last: configure, build or test.
last_step() {
    sed -n 's/^Executing workflow step [0-9]* of [0-9]*: \([a-z]*\) preset .*/\1/p' "$1" | tail -n 1
}

run_stage() {
    local stage=$1 log=build/$1.log fresh=() status step start=$SECONDS
    if ! grep -qx "  \"$stage\"" <(cmake --workflow --list-presets 2>/dev/null); then
        outcome[$stage]="not run: CMakePresets.json has no workflow preset of that name"
        return
    fi
    if [[ $stage == windows ]] && ! ZELPA_QT_PREFIX=$(scripts/windows-qt.sh); then
        outcome[$stage]="failed: Qt for Windows could not be built"
        return
    fi
    export ZELPA_QT_PREFIX
    cache_is_current "$stage" || fresh=(--fresh)
    echo "=== $stage${fresh:+ (configured afresh)}"
    cmake --workflow --preset "$stage" "${fresh[@]}" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    step=$(last_step "$log")
    # A cache that failed to configure is made afresh the next time.
    if [[ $step == configure ]] && ((status != 0)); then
        rm -f "build/$stage/zelpa-preset.txt"
    elif [[ -n $step ]]; then
        preset_settings "$stage" >"build/$stage/zelpa-preset.txt"
    fi
    if ((status == 0)); then
        outcome[$stage]="passed in $((SECONDS - start)) s"
    elif ((interrupted)); then
        outcome[$stage]="interrupted in its ${step:-first} step"
    else
        outcome[$stage]="failed in its ${step:-first} step after $((SECONDS - start)) s (log: $log)"
    fi
}

mkdir -p build
if ! scripts/deps.sh test; then
    for stage in "${stages[@]}"; do
        outcome[$stage]="not run: the packages could not be installed"
    done
fi
for stage in "${stages[@]}"; do
    [[ -n ${outcome[$stage]:-} ]] && continue
    if ((interrupted)); then
        outcome[$stage]="not run: interrupted"
        continue
    fi
    run_stage "$stage"
done

echo "=== stages"
failed=0
for stage in "${stages[@]}"; do
    printf '%-12s %s\n' "$stage" "${outcome[$stage]}"
    [[ ${outcome[$stage]} == passed* ]] || failed=1
done
exit "$failed"
