#!/usr/bin/env bash
# Runs a check on the shell scripts that git tracks:
#   git-shell-scripts.sh GIT PROGRAM [ARGS...]
# PROGRAM gets every tracked file named *.sh and every one whose first line starts sh or bash,
# such as .ci/run; finding none fails, so that a tree outside git is never passed as checked.
set -euo pipefail
git=$1
shift
scripts=()
while IFS= read -r -d '' file; do
    if [[ $file == *.sh ]] || head -n 1 -- "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
        scripts+=("$file")
    fi
done < <("$git" ls-files -z)
((${#scripts[@]})) || { echo "git tracks no shell scripts" >&2; exit 1; }
exec "$@" "${scripts[@]}"
