#!/usr/bin/env bash
# The last step of each Windows program that Zelpa ships (Zelpa.exe as CPack stages it, the
# uninstaller and the installer as makensis writes them):
#   [ZELPA_SIGN_PKCS12=FILE [ZELPA_SIGN_PASSWORD_FILE=FILE | ZELPA_SIGN_PASSWORD=...]
#    [ZELPA_SIGN_TIMESTAMP_URL=URL]] finish.sh PROGRAM
# pads PROGRAM to a multiple of 8 bytes and writes its PE checksum (pechecksum.py), as signing
# leaves it, then, given a PKCS#12 file with a code-signing certificate and its key, signs it in
# place with Authenticode (osslsigncode, SHA-256), with a time stamp (RFC 3161) where a server
# is named, so that the signature stays valid after the certificate expires. The password goes
# to osslsigncode through a file only, never on a command line: given in the environment, it is
# written to a file of this process's own that only its user can read.
set -euo pipefail
program=$1
python3 "$(dirname "${BASH_SOURCE[0]}")/pechecksum.py" "$program"
[[ -n ${ZELPA_SIGN_PKCS12:-} ]] || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
password_file=${ZELPA_SIGN_PASSWORD_FILE:-}
if [[ -z $password_file ]]; then
    password_file=$scratch/password
    (umask 077 && printf '%s' "${ZELPA_SIGN_PASSWORD:-}" >"$password_file")
fi
timestamp=()
[[ -z ${ZELPA_SIGN_TIMESTAMP_URL:-} ]] || timestamp=(-ts "$ZELPA_SIGN_TIMESTAMP_URL")

osslsigncode sign -pkcs12 "$ZELPA_SIGN_PKCS12" -readpass "$password_file" -h sha256 \
    -n Zelpa "${timestamp[@]}" -in "$program" -out "$scratch/signed" >"$scratch/log" 2>&1 || {
    cat "$scratch/log" >&2
    echo "finish.sh: could not sign $program" >&2
    exit 1
}
cat "$scratch/signed" >"$program"
