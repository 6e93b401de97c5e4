#!/usr/bin/env bash
# What `cmake --install` puts in place: install_test.sh CMAKE BUILD_DIR SCRATCH_DIR APPSTREAM_ID
# installs the build into SCRATCH_DIR/usr and checks the files, the desktop entry, the icons and
# the AppStream metadata there.
set -euo pipefail
# shellcheck source=installed_tree.sh
source "$(dirname "${BASH_SOURCE[0]}")/installed_tree.sh"
cmake=$1 build=$2 root=$3 appstream_id=$4

rm -rf "$root"
"$cmake" --install "$build" --prefix "$root/usr" >/dev/null
check_installed_tree "$root" "$appstream_id"
echo "cmake --install: $(expected_files "$appstream_id" | wc -l) files, all valid"
