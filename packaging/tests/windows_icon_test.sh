#!/usr/bin/env bash
# The Windows icon resource, which only a Windows build compiles: windows_icon_test.sh WINDRES
# RC_FILE compiles it with the MinGW resource compiler and checks that it holds the group icon
# MAINICON with one image of 32 x 32 pixels in 16 colours. Given an executable instead
# (FILE.exe), it checks the resources that the executable carries.
set -euo pipefail
windres=$1 rc_file=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [[ $rc_file == *.exe ]]; then
    resources=$("$windres" -i "$rc_file" -J coff -O rc)
else
    "$windres" -O res "$rc_file" -o "$scratch/zelpa.res"
    resources=$("$windres" -i "$scratch/zelpa.res" -O rc)
fi

grep -q '^"MAINICON" 14 /\* RT_GROUP_ICON \*/' <<<"$resources" ||
    fail "no group icon MAINICON in $rc_file"
# One element: width 32 (octal 040), height 32, 16 colours (octal 020), 4 bits per pixel.
grep -q 'Has 1 elements' <<<"$resources" || fail "MAINICON does not hold exactly one image"
grep -q '"\\040\\040\\020\\000", 1, 4,' <<<"$resources" ||
    fail "the image of MAINICON is not 32 x 32 in 16 colours"
echo "MAINICON: one image, 32 x 32, 16 colours"
