# shellcheck shell=bash
# Checks of an installed Zelpa, shared by the install test and the package test. Source it, then
# call check_installed_tree ROOT APPSTREAM_ID, ROOT being a system root whose usr/ holds it.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files that make the desktop program, and nothing else: no library, header or test of the
# build may end up installed.
expected_files() {
    local appstream_id=$1
    printf '%s\n' usr/bin/zelpa \
        usr/share/applications/zelpa.desktop \
        usr/share/doc/zelpa/changelog.gz \
        usr/share/doc/zelpa/copyright \
        usr/share/icons/hicolor/16x16/apps/zelpa.png \
        usr/share/icons/hicolor/24x24/apps/zelpa.png \
        usr/share/icons/hicolor/32x32/apps/zelpa.png \
        usr/share/icons/hicolor/128x128/apps/zelpa.png \
        usr/share/icons/hicolor/scalable/apps/zelpa.svg \
        usr/share/man/man1/zelpa.1.gz \
        "usr/share/metainfo/$appstream_id.metainfo.xml" | LC_ALL=C sort
}

check_files() {
    local root=$1 appstream_id=$2 found
    found=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
    [[ $found == "$(expected_files "$appstream_id")" ]] ||
        fail "installed files differ from the expected ones:" \
            "$(diff <(expected_files "$appstream_id") <(echo "$found"))"
    [[ -x $root/usr/bin/zelpa ]] || fail "usr/bin/zelpa is not executable"
}

check_icon_size() {
    local icon=$1 size=$2 info
    info=$(file -b "$icon")
    [[ $info == "PNG image data, $size x $size,"* ]] || fail "$icon is not a $size x $size PNG: $info"
}

# The colours of an image, one per line.
colours_of() {
    convert "$1" -unique-colors -depth 8 txt:- | sed -n 's/.* \(#[0-9A-F]\{8\}\) .*/\1/p' | sort
}

# The smaller sizes are drawn in MAINICON's colours; the SVG is MAINICON's picture pixel for
# pixel, so drawn at 32 x 32 it gives MAINICON itself.
check_icons() {
    local icons=$1/usr/share/icons/hicolor drawn differing extra
    for size in 16 24 32 128; do
        check_icon_size "$icons/${size}x$size/apps/zelpa.png" $size
    done
    for size in 16 24; do
        extra=$(comm -23 <(colours_of "$icons/${size}x$size/apps/zelpa.png") \
            <(colours_of "$icons/32x32/apps/zelpa.png"))
        [[ -z $extra ]] || fail "the $size px icon has colours that MAINICON lacks: $extra"
    done
    drawn=$(mktemp --suffix=.png)
    rsvg-convert -w 32 -h 32 "$icons/scalable/apps/zelpa.svg" -o "$drawn" ||
        fail "rsvg-convert cannot draw the scalable icon"
    differing=$(compare -metric AE "$drawn" "$icons/32x32/apps/zelpa.png" null: 2>&1) || true
    rm -f "$drawn"
    [[ $differing == 0 ]] || fail "the scalable icon drawn at 32 px differs from MAINICON in" \
        "$differing pixels"
}

# The menu entry: its name, the installed program and icon, started without a terminal, under
# Education and Math.
check_desktop_entry() {
    local entry=$1 field
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    for field in Name=Zelpa Exec=zelpa Icon=zelpa Terminal=false 'Categories=Education;Math;'; do
        grep -qxF "$field" "$entry" || fail "$entry has no line $field"
    done
}

# validate-tree also checks that the metadata's launchable desktop entry is there.
check_appstream() {
    local root=$1 appstream_id=$2
    appstreamcli validate --no-net "$root/usr/share/metainfo/$appstream_id.metainfo.xml" ||
        fail "appstreamcli rejects the metadata"
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
}

# The package's copyright names the licence that the software centre shows, by its SPDX name.
check_licence() {
    local root=$1 appstream_id=$2 licence
    licence=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' \
        "$root/usr/share/metainfo/$appstream_id.metainfo.xml")
    [[ -n $licence ]] || fail "the AppStream metadata names no project_license"
    grep -qx "License: $licence" "$root/usr/share/doc/zelpa/copyright" ||
        fail "usr/share/doc/zelpa/copyright does not name the licence $licence"
}

check_installed_tree() {
    local root=$1 appstream_id=$2
    check_files "$root" "$appstream_id"
    check_icons "$root"
    check_desktop_entry "$root/usr/share/applications/zelpa.desktop"
    check_appstream "$root" "$appstream_id"
    check_licence "$root" "$appstream_id"
}
