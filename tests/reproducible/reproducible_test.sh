#!/usr/bin/env bash
# Reproducible releases: reproducible_test.sh SOURCE_DIR SCRATCH_DIR clones the commit checked
# out in SOURCE_DIR twice, runs `scripts/release.sh --untagged` in each and compares what they
# made: the packages with their SHA256SUMS, and the Zelpa.exe of the Windows build before it was
# stripped. The second clone (clones.sh) is built with another umask and locale and, through
# faketime, 400 days later; the two run side by side. Where they differ, diffoscope says how.
# The winget manifest of the first run is checked against the installer of that run
# (winget_manifest_check.py).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/clones.sh"
make_clones
start=$SECONDS
(cd "$first" && umask 022 && LC_ALL=C.UTF-8 scripts/release.sh --untagged) \
    >"$scratch/first.log" 2>&1 &
first_run=$!
(cd "$second" && umask 077 && LC_ALL=POSIX TZ=Asia/Kathmandu \
    faketime -f +400d scripts/release.sh --untagged) >"$scratch/second.log" 2>&1 &
second_run=$!
wait "$first_run" || fail "the first release run failed: $(tail -n 20 "$scratch/first.log")"
wait "$second_run" || fail "the second release run failed: $(tail -n 20 "$scratch/second.log")"
echo "two release runs side by side: $((SECONDS - start)) s"

# What each run made, beside the executable that went into its zip.
made() {
    (cd "$1/build/dist" && cat SHA256SUMS)
    (cd "$1/build/windows" && sha256sum Zelpa.exe)
}

if ! diff <(made "$first") <(made "$second"); then
    for file in "$first"/build/dist/* "$first/build/windows/Zelpa.exe"; do
        other=$second${file#"$first"}
        cmp -s "$file" "$other" || diffoscope --text - "$file" "$other" | head -n 200 || true
    done
    fail "the two runs made different packages"
fi
cat "$first/build/dist/SHA256SUMS"
python3 "$source/tests/reproducible/winget_manifest_check.py" "$first/build/dist"
