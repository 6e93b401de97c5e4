#!/usr/bin/env bash
# The zip for Windows users holds, in one folder, Zelpa.exe, the project's licence as LICENSE.txt
# in Windows' line ends and Qt's licence texts; Zelpa.exe is stripped and imports only Windows'
# own DLLs (those of the system folder of a fresh Wine prefix, and Windows' API sets), so it
# needs no Qt or MinGW DLL beside it.
#   zip_contents_test.sh ZIP OBJDUMP WINE WINESERVER
set -euo pipefail
zip=$1 objdump=$2 wine=$3 wineserver=$4
prefix=$(PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")/.." python3 -m desktop.wineprefix "$wine" \
    "$wineserver" | sed -n 's/^WINEPREFIX=//p')
system=$prefix/drive_c/windows/system32
folder=$(basename "$zip" .zip)
fail() { echo "FAIL: $*" >&2; exit 1; }

listing=$(unzip -Z1 "$zip")
for file in Zelpa.exe LICENSE.txt licenses/Qt/LGPL-3.0-only.txt licenses/Qt/GPL-3.0-only.txt; do
    grep -qx "$folder/$file" <<<"$listing" || fail "$zip holds no $folder/$file"
done
outside=$(grep -v "^$folder/" <<<"$listing" || true)
[[ -z $outside ]] || fail "outside the folder $folder: $outside"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" "$folder/Zelpa.exe" "$folder/LICENSE.txt" -d "$work"
license=$work/$folder/LICENSE.txt
[[ -s $license ]] || fail "LICENSE.txt is empty"
[[ $(grep -c $'\r$' "$license") == $(wc -l <"$license") ]] ||
    fail "LICENSE.txt has lines that do not end in CR LF"
exe=$work/$folder/Zelpa.exe
"$objdump" -h "$exe" | grep -q '\.debug' && fail "Zelpa.exe is not stripped"
"$objdump" -t "$exe" | grep -q 'no symbols' || fail "Zelpa.exe still has its symbol table"

imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[[ -n $imports ]] || fail "no imports found in Zelpa.exe"
for dll in $imports; do
    [[ ${dll,,} == api-ms-win-* ]] && continue
    find "$system" -maxdepth 1 -iname "$dll" | grep -q . || fail "Zelpa.exe imports $dll"
done
echo "$zip: Zelpa.exe ($(stat -c %s "$exe") bytes, stripped) imports only Windows' DLLs:" $imports
