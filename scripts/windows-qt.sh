#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once per machine and prints its install prefix (only that goes
# to standard output; the progress goes to standard error).
#
# The source is Debian's own qt6-base, the version of the Linux build, so both builds run the
# same Qt. It is cross-built with MinGW-w64 g++ (posix threads) as static libraries, with the
# host's moc, rcc and uic. The result is kept in a cache outside any build tree, in a folder
# named after the Qt version and a hash of the compiler and the configure options below: a
# change to either builds a new Qt beside the old one. The licence texts of Qt and of the
# third-party code compiled into it go to licenses/ in the prefix, for the program's zip.
#
# One build at a time per cache: a run that finds another building waits for it under a lock,
# and then finds its finished cache (a second build would delete the first one's work folder).
#
#   ZELPA_QT_JOBS    parallel build jobs (default: the number of processors, at most 10)
#   ZELPA_QT_BUILD   a command to run in place of the build, given the prefix and the work
#                    folder (the test of the lock, tests/scripts/windowsqt_lock_test.sh)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
compiler=x86_64-w64-mingw32-g++-posix

# What is off, and why:
#   modules sql, network, dbus, printsupport, concurrent, xml: the program and its tests use none.
#   tabletevent: Debian's source has no src/3rdparty/wintab, which it needs.
#   jpeg, gif: no image of the program is in either format.
#   vulkan: nothing draws through it.
#   direct2d with directwrite3: the Direct2D platform plugin is unused, and the windows plugin's
#     DirectWrite font database needs it (GDI's serves the window's font).
#   freetype: the windows plugin draws text with Windows' own font engines.
# OpenGL stays on (dynamic, loaded at run time if ever): the windows plugin does not compile
# without it.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_tabletevent=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_freetype=OFF
)

# Qt's licence (LGPL-3.0, which builds on the GPL-3.0) and, of each third-party part whose files
# the build compiled (the build's record of its inputs tells which), its licence files and
# Qt's note of where it comes from.
copy_licenses() {
    local source=$1 build=$2 to=$3 part
    mkdir -p "$to/3rdparty"
    cp "$source/LICENSES/LGPL-3.0-only.txt" "$source/LICENSES/GPL-3.0-only.txt" "$to/"
    for part in $(ninja -C "$build" -t deps | grep -oP 'src/3rdparty/\K[^/]+(?=/)' | sort -u); do
        mkdir -p "$to/3rdparty/$part"
        find "$source/src/3rdparty/$part" -maxdepth 1 -type f \( -iname '*licen[cs]e*' -o \
            -iname 'copying*' -o -name qt_attribution.json \) -exec cp {} "$to/3rdparty/$part/" \;
    done
}

# Debian's qt6-base source, cross-built and installed into the prefix; the work folder holds
# what the build needs on the way.
build_qt() {
    local prefix=$1 work=$2 jobs source_dir apt_options
    "$repo/scripts/deps.sh"
    jobs=${ZELPA_QT_JOBS:-$(($(nproc) < 10 ? $(nproc) : 10))}
    echo "Building Qt $qt_version for Windows into $prefix: a one-time step of about" \
        "44 CPU-minutes (some 21 minutes on 2 cores)."
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" \
        "$work/apt/sources.list.d"

    # Debian's source packages, from the mirrors the system's own apt sources name, through a
    # source list, lists folder and cache of our own: the system's apt configuration stays as
    # it is.
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/*.sources \
        >"$work/apt/sources.list.d/src.sources" 2>/dev/null || true
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list" 2>/dev/null ||
        : >"$work/apt/sources.list"
    apt_options=(
        -o Dir::Etc::SourceList="$work/apt/sources.list"
        -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
        -o Dir::State::Lists="$work/apt/lists"
        -o Dir::Cache="$work/apt/cache"
    )
    apt-get "${apt_options[@]}" update -qq
    (cd "$work" && apt-get "${apt_options[@]}" source -qq "qt6-base=$qt_version")
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')

    # Qt keeps the path of its toolchain file: a copy in the prefix outlives this checkout.
    mkdir -p "$prefix"
    cp "$repo/cmake/mingw-w64-x86_64.cmake" "$prefix/"
    cmake -S "$source_dir" -B "$work/build" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_options[@]}"
    # Ninja's status line shows the progress: [done/total].
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build" >/dev/null
    copy_licenses "$source_dir" "$work/build" "$prefix/licenses"
}

key=$(printf '%s\n' "$($compiler --version | head -n1)" "${qt_options[@]}" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zelpa
prefix=$cache/qt-${qt_version%%+*}-mingw-$key
mkdir -p "$cache"
exec {lock}>"$prefix.lock"
if ! flock --nonblock "$lock"; then
    echo "Waiting for the build of Qt for Windows that another run has started in $prefix." >&2
    flock "$lock"
fi
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi
exec 3>&1 1>&2
work=$prefix.work
rm -rf "$work" "$prefix"
${ZELPA_QT_BUILD:-build_qt} "$prefix" "$work"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix" >&3
