#!/usr/bin/env bash
# The README's package commands give the same .deb from any clone of a commit:
#   package_workflow_test.sh SOURCE_DIR SCRATCH_DIR
# clones the commit checked out in SOURCE_DIR twice and runs `scripts/deps.sh run` and
# `cmake --workflow --preset package` in each, as a user or a packager would, with nothing set
# that the release command sets (no SOURCE_DATE_EPOCH). The second clone lies at another depth,
# its files bear other times, as if checked out years earlier, and it is built 400 days later,
# through faketime. The two run side by side; where their .debs differ, diffoscope says how.
set -euo pipefail
source=$1 scratch=$2
commit=$(git -C "$source" rev-parse HEAD)
first=$scratch/first/zelpa
second=$scratch/second/a/longer/path/zelpa

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

clone() {
    git clone --quiet --no-checkout "$source" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
}

# package DIR [COMMAND...]: the README's commands in DIR, run through COMMAND; prints the .deb.
package() {
    local dir=$1
    shift
    (cd "$dir" && unset SOURCE_DATE_EPOCH && scripts/deps.sh run &&
        "$@" cmake --workflow --preset package) >"$dir.log" 2>&1 ||
        fail "the package commands failed in $dir: $(tail -n 20 "$dir.log")"
}

rm -rf "$scratch"
clone "$first"
clone "$second"
find "$second" -path "$second/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$(((jobs + 1) / 2))
start=$SECONDS
package "$first" &
first_run=$!
package "$second" faketime -f +400d &
second_run=$!
wait "$first_run"
wait "$second_run"
echo "two package builds side by side: $((SECONDS - start)) s"

debs=("$first"/build/release/zelpa_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "the first build made no single .deb"
other=$second/build/release/$(basename "${debs[0]}")
[[ -f $other ]] || fail "the second build made no $(basename "$other")"
if ! cmp -s "${debs[0]}" "$other"; then
    diffoscope --text - "${debs[0]}" "$other" | head -n 200 || true
    fail "the two clones made different packages"
fi
sha256sum "${debs[0]}"
