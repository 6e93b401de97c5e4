#!/usr/bin/env bash
# The zip for Windows users holds, in one folder, Zelpa.exe, the project's licence, Qt's
# licence texts and Qt's Czech translation where the program looks for it; Zelpa.exe is stripped and imports only Windows' own DLLs (those of the system
# folder of a fresh Wine prefix, and Windows' API sets), so it needs no Qt or MinGW DLL beside it.
#   zip_contents_test.sh ZIP OBJDUMP SYSTEM_FOLDER
set -euo pipefail
zip=$1 objdump=$2 system=$3
folder=$(basename "$zip" .zip)
fail() { echo "FAIL: $*" >&2; exit 1; }

listing=$(unzip -Z1 "$zip")
for file in Zelpa.exe LICENSE licenses/Qt/LGPL-3.0-only.txt licenses/Qt/GPL-3.0-only.txt \
    translations/qtbase_cs.qm; do
    grep -qx "$folder/$file" <<<"$listing" || fail "$zip holds no $folder/$file"
done
outside=$(grep -v "^$folder/" <<<"$listing" || true)
[[ -z $outside ]] || fail "outside the folder $folder: $outside"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" "$folder/Zelpa.exe" -d "$work"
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
