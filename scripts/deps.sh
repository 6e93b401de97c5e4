#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet, of the list
# named and every list above it:
#   deps.sh build      what building the program and its Debian package needs
#   deps.sh run        that and what running it on a desktop adds
#   deps.sh headless   that and what showing it where there is no display adds
#   deps.sh test       all of that and what the tests and the Windows builds add (the default)
# Does nothing (and needs no root) when all of them are there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

last=${1:-test}
case $last in
build | run | headless | test) ;;
*) echo "usage: $0 [build|run|headless|test]" >&2; exit 2 ;;
esac

# The packages under the headings of packages.txt, from the first down to [$last].
listed_packages() {
    awk -v last="$last" '
        /^\[.*\]$/ { if (reached) exit; reached = ($0 == "[" last "]"); next }
        /^#/ || /^[[:space:]]*$/ { next }
        { print $1 }' "$here/packages.txt"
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
