#!/usr/bin/env bash
# A stand-in for Wine, for the tests of what runs programs under it. --version and wineboot
# answer as Wine's do; a program behaves as the next word of $FAKE_STARTS asks, the starts
# counted in the file $FAKE_COUNT: unplaced (Wine's message that it could not place the shared
# user data, exit code 1), silent (exit code 1), failed (a failed test, exit code 1) or ran (a
# passed test, exit code 0; also once the words are used up).
case $1 in
--version) echo wine-stand-in; exit ;;
wineboot) touch "$WINEPREFIX/system.reg"; exit ;;
esac
count=$(($(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_COUNT"
read -ra starts <<<"$FAKE_STARTS"
case ${starts[count - 1]:-ran} in
unplaced)
    echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data:" \
        "c0000018" >&2
    exit 1 ;;
silent) exit 1 ;;
failed) echo "[  FAILED  ] a test"; exit 1 ;;
ran) printf '[  PASSED  ] a test\r\n' ;;
esac
