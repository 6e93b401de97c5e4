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

# The menu entry and the software centre speak English, which a menu's search in any language
# falls back to, and Czech, the language of the window, to a Czech desktop.
check_desktop_entry() {
    local entry=$1 key
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    grep -qx 'Name=Zelpa' "$entry" || fail "$entry has no Name=Zelpa"
    grep -qE '^Comment=.*\<coins\>' "$entry" || fail "$entry has no English Comment"
    grep -qE '^Keywords=(.*;)?coins;' "$entry" || fail "$entry has no English Keywords"
    for key in 'Name[cs]=Zelpa' 'Comment[cs]=.*\<mincemi\>' 'Keywords[cs]=(.*;)?mince;'; do
        grep -qE "^${key//[/\\[}" "$entry" || fail "$entry has no Czech ${key%%=*}"
    done
    grep -qx 'Exec=zelpa' "$entry" || fail "$entry does not start the installed zelpa"
    grep -qx 'Icon=zelpa' "$entry" || fail "$entry does not name the installed icon"
}

# validate-tree also checks that the metadata's launchable desktop entry is there. The summary,
# the description and the caption come in English, which says that the interface is Czech, and
# in Czech.
check_appstream() {
    local root=$1 appstream_id=$2 metainfo element
    metainfo=$root/usr/share/metainfo/$appstream_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
    for element in summary p caption; do
        grep -q "<$element>" "$metainfo" || fail "the AppStream metadata has no English $element"
        grep -q "<$element xml:lang=\"cs\">" "$metainfo" ||
            fail "the AppStream metadata has no Czech $element"
    done
    grep -q '<summary>[^<]*coins' "$metainfo" || fail "the AppStream summary is not English"
    grep -q '<p>The program.s interface is in Czech.</p>' "$metainfo" ||
        fail "the AppStream description does not say that the interface is Czech"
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
