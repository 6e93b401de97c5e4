#!/usr/bin/env bash
# Two scripts/windows-qt.sh started at once against an empty cache end with one good cache: the
# second waits for the first one's build, says so, and prints the same prefix; the build runs
# once and keeps its work folder to the end. The build is a stand-in (ZELPA_QT_BUILD) that
# takes a few seconds and notes its runs, so no Qt is built.
#     windowsqt_lock_test.sh WINDOWS_QT_SH
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache ZELPA_QT_BUILD=$scratch/build.sh
cat >"$ZELPA_QT_BUILD" <<'BUILD'
#!/usr/bin/env bash
set -euo pipefail
prefix=$1 work=$2
echo begun >>"$(dirname "$0")/builds"
mkdir -p "$work" "$prefix"
touch "$work/part"
sleep 3
[[ -f $work/part ]] || { echo "the work folder went away during the build" >&2; exit 1; }
touch "$prefix/qt"
echo ended >>"$(dirname "$0")/builds"
BUILD
chmod +x "$ZELPA_QT_BUILD"

fail() {
    echo "FAIL: $*" >&2
    tail -n +1 "$scratch"/*.err "$scratch/builds" >&2 2>/dev/null || true
    exit 1
}

"$script" >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
# The second starts once the first is building.
for ((waited = 0; waited < 100; waited++)); do
    [[ -s $scratch/builds ]] && break
    sleep 0.1
done
[[ -s $scratch/builds ]] || fail "the first run did not start its build"
"$script" >"$scratch/second.out" 2>"$scratch/second.err" &
second=$!
wait "$first" || fail "the first run failed"
wait "$second" || fail "the second run failed"

prefix=$(<"$scratch/first.out")
[[ -n $prefix && $(<"$scratch/second.out") == "$prefix" ]] ||
    fail "the runs printed '$prefix' and '$(<"$scratch/second.out")', not one prefix"
[[ -f $prefix/.complete && -f $prefix/qt ]] || fail "$prefix is no finished cache"
[[ ! -e $prefix.work ]] || fail "the work folder $prefix.work is left"
[[ $(<"$scratch/builds") == $'begun\nended' ]] ||
    fail "the build ran other than once: $(tr '\n' ' ' <"$scratch/builds")"
grep -q "^Waiting for the build" "$scratch/second.err" || fail "the second run did not say it waits"
echo "one build, one cache: $prefix"
