# shellcheck shell=bash
# Two clones of one commit for the reproducibility tests. Source it with SOURCE_DIR and
# SCRATCH_DIR as the script's first arguments, then call make_clones: $first and $second are two
# clones of the commit checked out in SOURCE_DIR, the second at another depth and with other
# file times, and the build jobs that CMAKE_BUILD_PARALLEL_LEVEL allows (all processors by
# default) are shared between the two builds that run side by side.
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

make_clones() {
    local jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
    rm -rf "$scratch"
    clone "$first"
    clone "$second"
    find "$second" -path "$second/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +
    export CMAKE_BUILD_PARALLEL_LEVEL=$(((jobs + 1) / 2))
}
