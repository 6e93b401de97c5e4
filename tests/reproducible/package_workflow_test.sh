#!/usr/bin/env bash
# The README's package commands give the same .deb from any clone of a commit:
#   package_workflow_test.sh SOURCE_DIR SCRATCH_DIR
# clones the commit checked out in SOURCE_DIR twice and runs `scripts/deps.sh run` and
# `cmake --workflow --preset package` in each, as a user or a packager would, with nothing set
# that the release command sets (no SOURCE_DATE_EPOCH). The second clone (clones.sh) is built
# 400 days later, through faketime; the two run side by side. Where their .debs differ,
# diffoscope says how.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/clones.sh"

# package DIR [COMMAND...]: the README's commands in DIR, run through COMMAND.
package() {
    local dir=$1
    shift
    (cd "$dir" && unset SOURCE_DATE_EPOCH && scripts/deps.sh run &&
        "$@" cmake --workflow --preset package) >"$dir.log" 2>&1 ||
        fail "the package commands failed in $dir: $(tail -n 20 "$dir.log")"
}

make_clones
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
