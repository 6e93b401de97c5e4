#!/usr/bin/env bash
# Makes a release of Zelpa on Debian 12: every package of the version in project(VERSION), built
# from the commit tagged v<version> in fresh build folders, goes to build/dist/ with the source
# archive of the tag, the manifest of the Windows installer for winget's community repository
# and their SHA256SUMS; the last lines name each file with its size.
#   scripts/release.sh              the release itself: a clean tree at the tag v<version>
#   scripts/release.sh --untagged   the same packages of any clean commit, as a development
#                                   version (what the reproducibility test builds)
# With a code-signing certificate, the Windows files are signed (packaging/windows/finish.sh):
#   ZELPA_SIGN_PKCS12=FILE              a PKCS#12 file with the certificate and its key
#   ZELPA_SIGN_PASSWORD_FILE=FILE       a file that holds its password, or else
#   ZELPA_SIGN_PASSWORD=...             the password itself, in the environment only
#   ZELPA_SIGN_TIMESTAMP_URL=URL        a time-stamp server (RFC 3161), if wanted
# The packages are the same bytes wherever and whenever this runs, whatever the umask and the
# locale: their times are the commit's (SOURCE_DATE_EPOCH), the zip's, which it keeps in local
# time, are taken in UTC, and the umask is Debian's default, 022, as CPack gives the members of
# the .deb's outer archive the modes of the files it wrote them to.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

untagged=0
case ${1:-} in
'') ;;
--untagged) untagged=1 ;;
*) echo "usage: $0 [--untagged]" >&2; exit 2 ;;
esac

fail() {
    echo "release: $*" >&2
    exit 1
}

scripts/deps.sh test

[[ -z $(git status --porcelain) ]] ||
    fail "the tree has changes that no commit holds: $(git status --short)"
version=$(sed -n 's/^project(Zelpa VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || fail "CMakeLists.txt names no version in project(VERSION)"
source_ref=HEAD
if ((!untagged)); then
    [[ $(git tag --points-at HEAD --list "v$version") == "v$version" ]] ||
        fail "HEAD is not the commit tagged v$version, the version in CMakeLists.txt"
    source_ref=v$version
fi

# The signing files as absolute paths, for makensis, which runs elsewhere; checked before the
# builds, which take minutes.
if [[ -n ${ZELPA_SIGN_PKCS12:-} ]]; then
    for variable in ZELPA_SIGN_PKCS12 ZELPA_SIGN_PASSWORD_FILE; do
        [[ -z ${!variable:-} ]] && continue
        [[ -r ${!variable} ]] || fail "$variable names no file that can be read: ${!variable}"
        export "$variable=$(realpath "${!variable}")"
    done
    [[ -n ${ZELPA_SIGN_PASSWORD_FILE:-}${ZELPA_SIGN_PASSWORD:-} ]] ||
        fail "ZELPA_SIGN_PKCS12 is given without ZELPA_SIGN_PASSWORD_FILE or ZELPA_SIGN_PASSWORD"
    echo "=== the Windows files signed with the certificate of $ZELPA_SIGN_PKCS12"
fi

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH TZ=UTC
umask 022
dist=build/dist
rm -rf build/release build/windows "$dist"
mkdir -p "$dist"

# Each build: one function that builds its packages afresh and prints their paths, one a line.
make_deb() {
    cmake --workflow --preset package --fresh >build/release.log 2>&1 ||
        fail "the Debian package failed, see build/release.log"
    sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' build/release.log
}

# The zip and the installer, whose paths scripts/windows.sh prints last.
make_windows() {
    scripts/windows.sh >build/windows.log 2>&1 ||
        fail "the Windows packages failed, see build/windows.log"
    grep -E -- '-win64(-setup\.exe|\.zip)$' build/windows.log
}

for make_packages in make_deb make_windows; do
    echo "=== ${make_packages#make_}"
    mapfile -t made < <("$make_packages")
    ((${#made[@]})) || fail "$make_packages made no package"
    for package in "${made[@]}"; do
        [[ -f $package ]] || fail "$make_packages made no $package"
        cp "$package" "$dist/"
    done
done

# The installer's manifest for winget, for the version of the Windows packages.
installer=("$dist"/Zelpa-*-win64-setup.exe)
windows_version=${installer##*/Zelpa-}
windows_version=${windows_version%-win64-setup.exe}
publisher=$(sed -n 's/^set(ZELPA_PUBLISHER "\(.*\)")$/\1/p' CMakeLists.txt)
packaging/windows/winget-manifest.sh "$windows_version" "$publisher" "${installer[0]}" "$dist"

# The source that the packages were built from, as the LGPL's relinking promise points to it.
debian_version=$(sed -n 's/^zelpa_\(.*\)_[a-z0-9]*\.deb$/\1/p' <(ls "$dist"))
git archive --format=tar.gz --prefix="zelpa-$debian_version/" \
    --output="$dist/zelpa-$debian_version.tar.gz" "$source_ref"

(cd "$dist" && LC_ALL=C ls | grep -vx SHA256SUMS | xargs sha256sum >SHA256SUMS)
echo "=== $dist, from $(git rev-parse "$source_ref")"
(cd "$dist" && LC_ALL=C ls -l --time-style=+ | awk 'NR > 1 { printf "%10d  %s\n", $5, $NF }')
