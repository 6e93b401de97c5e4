# shellcheck shell=bash
# Checks of an installed Zelpa, shared by the install test and the package test. Source it, then
# call check_installed_tree ROOT APPSTREAM_ID, ROOT being a system root whose usr/ holds it.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The sizes of the icon's pictures in the hicolor theme, besides its SVG.
ICON_SIZES=(16 22 24 32 48 64 72 96 128 192 256 512)

# The files that make the desktop program, and nothing else: no library, header or test of the
# build may end up installed.
expected_files() {
    local appstream_id=$1 size
    {
        printf '%s\n' usr/bin/zelpa \
            usr/share/applications/zelpa.desktop \
            usr/share/doc/zelpa/changelog.gz \
            usr/share/doc/zelpa/copyright \
            usr/share/icons/hicolor/scalable/apps/zelpa.svg \
            usr/share/man/man1/zelpa.1.gz \
            "usr/share/metainfo/$appstream_id.metainfo.xml"
        for size in "${ICON_SIZES[@]}"; do
            echo "usr/share/icons/hicolor/${size}x$size/apps/zelpa.png"
        done
    } | LC_ALL=C sort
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

# Whether an icon is drawn in MAINICON's colours alone: no colour blended at an edge.
check_crisp() {
    local icon=$1 what=$2 mainicon=$3 extra
    extra=$(comm -23 <(colours_of "$icon") <(colours_of "$mainicon"))
    [[ -z $extra ]] || fail "$what has colours that MAINICON lacks: $extra"
}

# Whether ICON is PICTURE with each pixel drawn as a FACTOR x FACTOR block: rows and columns all
# of one height and width.
check_blocks() {
    local icon=$1 what=$2 picture=$3 factor=$4 scaled differing
    scaled=$(mktemp --suffix=.png)
    convert "$picture" -filter point -resize "$((factor * 100))%" "$scaled"
    differing=$(compare -metric AE "$icon" "$scaled" null: 2>&1) || true
    rm -f "$scaled"
    [[ $differing == 0 ]] || fail "$what is not its picture in $factor x $factor blocks:" \
        "$differing pixels differ"
}

# The sizes that the theme asks for have pictures of their own: 16, 22 and 24 px drawn in
# MAINICON's colours, MAINICON at 32, the larger ones (48 to 512) drawn pictures in square
# blocks. The SVG, which draws every other size, is the 20 px picture: in MAINICON's colours at
# 20 px, and in 2 x 2 blocks of it at 40.
check_icons() {
    local icons=$1/usr/share/icons/hicolor size drawn
    local mainicon=$icons/32x32/apps/zelpa.png
    for size in "${ICON_SIZES[@]}"; do
        check_icon_size "$icons/${size}x$size/apps/zelpa.png" "$size"
    done
    for size in 16 22 24; do
        check_crisp "$icons/${size}x$size/apps/zelpa.png" "the $size px icon" "$mainicon"
    done
    for size in 48 72; do
        check_blocks "$icons/${size}x$size/apps/zelpa.png" "the $size px icon" \
            "$icons/24x24/apps/zelpa.png" $((size / 24))
    done
    for size in 64 96 128 192 256 512; do
        check_blocks "$icons/${size}x$size/apps/zelpa.png" "the $size px icon" "$mainicon" \
            $((size / 32))
    done
    drawn=$(mktemp -d)
    for size in 20 40; do
        rsvg-convert -w $size -h $size "$icons/scalable/apps/zelpa.svg" -o "$drawn/$size.png" ||
            fail "rsvg-convert cannot draw the scalable icon"
    done
    check_crisp "$drawn/20.png" "the scalable icon drawn at 20 px" "$mainicon"
    check_blocks "$drawn/40.png" "the scalable icon drawn at 40 px" "$drawn/20.png" 2
    rm -rf "$drawn"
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
