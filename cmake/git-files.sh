#!/usr/bin/env bash
# Runs a check on the files that git tracks:
#   git-files.sh GIT PATTERN... -- PROGRAM [ARGS...]
# PROGRAM gets every tracked file that matches a PATTERN (git's pathspecs, such as '*.cpp');
# finding none fails, so that a tree outside git is never passed as checked.
set -euo pipefail
git=$1
shift
patterns=()
while (($#)) && [[ $1 != -- ]]; do
    patterns+=("$1")
    shift
done
shift
mapfile -d '' files < <("$git" ls-files -z -- "${patterns[@]}")
((${#files[@]})) || { echo "git tracks no files matching ${patterns[*]}" >&2; exit 1; }
exec "$@" "${files[@]}"
