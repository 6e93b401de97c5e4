#!/usr/bin/env bash
# The Debian package as the README's package workflow makes it:
#   deb_test.sh CMAKE CPACK SOURCE_DIR SCRATCH_DIR VERSION APPSTREAM_ID DEPENDS RECOMMENDS
# builds SOURCE_DIR with the release preset in SCRATCH_DIR/release (kept between runs, so that a
# second run builds only what changed) and makes the package with CPack; checks its control
# fields (the Qt 6 runtime that dpkg-shlibdeps finds, and every entry of the DEPENDS and
# RECOMMENDS that the build gives CPack), that apt can resolve them, and unpacks it into a
# scratch root to check the files, the changelog and the manual page and start the program.
# lintian, Debian's own check of a package, finds no tag at all, down to the informational and
# pedantic ones, and Debian's hardening-check finds the executable built as Debian hardens its
# packages.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/installed_tree.sh"
cmake=$1 cpack=$2 source=$3 scratch=$4 version=$5 appstream_id=$6 depends=$7 recommends=$8

# Whether a dependency list such as "libc6 (>= 2.34), libqt6core6 (>= 6.4.0)" names a package.
depends_on() {
    local list=$1 package=$2 entry entries
    IFS=, read -ra entries <<<"$list"
    for entry in "${entries[@]}"; do
        entry=${entry# }
        [[ ${entry%% *} == "$package" ]] && return 0
    done
    return 1
}

# Whether the package's control field holds every entry of a list, versions and all.
holds_entries() {
    local deb=$1 field=$2 list=$3 entry entries value
    [[ -n $list ]] || fail "the build gives no $field to check"
    value=$(dpkg-deb -f "$deb" "$field")
    IFS=, read -ra entries <<<"$list"
    for entry in "${entries[@]}"; do
        entry=${entry# }
        [[ ", $value," == *", $entry,"* ]] || fail "$field does not hold $entry: $value"
    done
}

check_control_fields() {
    local deb=$1 found
    [[ $(dpkg-deb -f "$deb" Package) == zelpa ]] || fail "the package is not called zelpa"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package is not version $version"
    [[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] ||
        fail "the package is not for $(dpkg --print-architecture)"
    found=$(dpkg-deb -f "$deb" Depends)
    for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
        depends_on "$found" "$package" || fail "Depends does not name $package: $found"
    done
    holds_entries "$deb" Depends "$depends"
    holds_entries "$deb" Recommends "$recommends"
}

# The software centre and the package describe the same release.
check_release_matches() {
    local metainfo=$1
    grep -q "<release version=\"$version\"" "$metainfo" ||
        fail "the AppStream metadata has no release $version"
}

# The changelog's newest entry is this package's version, and the manual page renders without a
# warning from man and tells both options.
check_documents() {
    local root=$1 newest manual
    newest=$(zcat "$root/usr/share/doc/zelpa/changelog.gz" | dpkg-parsechangelog -l - -S Version)
    [[ $newest == "$version" ]] || fail "the changelog's newest entry is $newest, not $version"
    manual=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
        "$root/usr/share/man/man1/zelpa.1.gz" 2>&1)
    [[ $manual != *warning* ]] || fail "man warns of the manual page: $manual"
    for option in --help --version; do
        grep -qE -- "^ +$option( |\$)" <<<"$manual" ||
            fail "the manual page does not tell $option"
    done
}

check_lintian() {
    local deb=$1 tags
    tags=$(lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" 2>/dev/null) ||
        fail "lintian finds fault with the package: $tags"
}

# Every check of hardening-check but one says yes: a stack protector, checked (fortified) libc
# calls, read-only relocations bound at start, a position-independent executable; stack-clash
# protection shows only in a function with a frame larger than a page, which the program lacks,
# so hardening-check may also say "unknown" there. The one left out is control-flow protection:
# the linker marks an executable so only if every object in it is, and Debian 12's C start files
# (Scrt1.o, crti.o, crtn.o) are not; that our own objects are is checked below.
check_hardening() {
    local program=$1 report
    report=$(hardening-check --nocfprotection "$program" 2>&1) ||
        fail "hardening-check finds the executable unhardened: $report"
}

# Each object that the build compiled is marked for the control-flow protection of
# -fcf-protection (indirect branch tracking and the shadow stack).
check_objects_cf_protected() {
    local build=$1 object unmarked=()
    while IFS= read -r -d '' object; do
        readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || unmarked+=("$object")
    done < <(find "$build" -name '*.o' -print0)
    ((${#unmarked[@]} == 0)) ||
        fail "objects built without -fcf-protection: ${unmarked[*]#"$build/"}"
}

# Still running after a few seconds means it found its libraries, made its window and sits in
# its message loop; a missing library or plugin ends it at once.
check_starts() {
    local program=$1 status=0
    QT_QPA_PLATFORM=offscreen timeout 5 "$program" </dev/null || status=$?
    ((status == 124)) || fail "the installed program ended with status $status instead of running"
}

build=$scratch/release
rm -rf "$scratch/out" "$scratch/root"
{ "$cmake" -S "$source" --preset release -B "$build" && "$cmake" --build "$build" &&
    (cd "$build" && "$cpack" -G DEB -B "$scratch/out"); } >"$scratch.log" 2>&1 ||
    fail "the release build or cpack failed: $(tail -n 30 "$scratch.log")"
debs=("$scratch"/out/zelpa_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "cpack made no single zelpa_*.deb"
fi
deb=${debs[0]}

check_control_fields "$deb"
apt-get install --simulate --no-install-recommends "$deb" >/dev/null ||
    fail "apt cannot resolve the package's dependencies"
dpkg -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root" "$appstream_id"
check_release_matches "$scratch/root/usr/share/metainfo/$appstream_id.metainfo.xml"
check_documents "$scratch/root"
check_lintian "$deb"
check_hardening "$scratch/root/usr/bin/zelpa"
check_objects_cf_protected "$build"
check_starts "$scratch/root/usr/bin/zelpa"
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
