#!/usr/bin/env bash
# Builds the optimised program and opens its window. With no display to open (neither DISPLAY
# nor WAYLAND_DISPLAY is set) it shows the window on a virtual one instead, counts 1000 there
# as a person would, and saves a screenshot of the window: with the desktop that the tests
# run the program on (tests/desktop), which calls nothing here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target zelpa
program=build/release/app/zelpa

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
fi
echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window" \
    "opens on a virtual one (Xvfb): entering 1000 and pressing Pocitej."
PYTHONPATH=$PWD/tests exec tests/desktop/xsession.sh /usr/bin/python3 tests/desktop/show_window.py \
    "$program" build/release/zelpa-window.png
