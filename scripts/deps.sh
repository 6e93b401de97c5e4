#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet:
#   deps.sh run    what building and running the program needs
#   deps.sh test   that and what the tests and the Windows builds add
#   deps.sh        the same as test
# Does nothing (and needs no root) when all of them are there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

case ${1:-test} in
run) lists=run ;;
test) lists='run|test' ;;
*) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# The packages under the headings [run] and [test] whose names match `lists`.
listed_packages() {
    awk -v lists="^($lists)\$" '
        /^\[.*\]$/ { heading = substr($0, 2, length($0) - 2); next }
        /^#/ || /^[[:space:]]*$/ { next }
        heading ~ lists { print $1 }' "$here/packages.txt"
}

missing=()
while read -r package; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done < <(listed_packages)

((${#missing[@]} == 0)) && exit 0

echo "Installing Debian packages: ${missing[*]}"
sudo=()
if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
