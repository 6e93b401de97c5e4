#!/usr/bin/env bash
# Runs a command on a virtual X server and a session bus of its own, so that any number can run
# at once: Xvfb takes the first free display itself (-displayfd), dbus-run-session starts the
# bus, and both end with the command. A command that ends with exit code 75
# (tests/desktop/xsession.py: the window manager could not use the display) has done nothing
# yet and runs again on a display started anew.
# What the server and the bus (and the services it starts) print goes to the log file, not
# among what the command prints.
#     tests/desktop/xsession.sh [--screen WIDTHxHEIGHT] [--log FILE] COMMAND [ARGUMENT...]
set -uo pipefail

screen=1024x768
log=/dev/null
while [[ ${1:-} == --screen || ${1:-} == --log ]]; do
    case $1 in
    --screen) screen=$2 ;;
    --log) log=$2 ;;
    esac
    shift 2
done
attempts=3
: >"$log"

# The server's cookie and the accessibility bus's socket live in the runtime folder: one of
# its own for each run.
runtime=$(mktemp -d -t zelpa-xsession.XXXXXX) || exit 1
server=
trap 'stop_server; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime XAUTHORITY=$runtime/Xauthority
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# An X authority file of one cookie that holds whatever the display's number (its number left
# empty): the number is known only once the server has taken it. It is written for any address
# (the libraries of X and Qt take that) and for this host's name, the only one that
# python-xlib matches (tests/desktop/dragsource.py).
write_cookie() {
    local host cookie=$runtime/cookie
    host=$(uname -n)
    head -c 16 /dev/urandom >"$cookie" || return 1
    {
        printf '\377\377\0\0\0\0\0\022MIT-MAGIC-COOKIE-1\0\020' && cat "$cookie"
        printf '\001\0\0%b%s\0\0\0\022MIT-MAGIC-COOKIE-1\0\020' "\\0$(printf %o "${#host}")" "$host" &&
            cat "$cookie"
    } >"$XAUTHORITY"
}

# Starts Xvfb and exports DISPLAY once it accepts connections, within a minute. The server
# picks the display and takes its lock in one step, so that servers starting at once never
# pick the same one.
start_server() {
    local number
    mkfifo "$runtime/display" || return 1
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -auth "$XAUTHORITY" \
        3>"$runtime/display" >>"$log" 2>&1 &
    server=$!
    read -r -t 60 number <"$runtime/display"
    rm -f "$runtime/display"
    [[ -n ${number:-} ]] || return 1
    export DISPLAY=:$number
}

stop_server() {
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
        server=
    fi
}

# The bus and what it starts print to the log, the command prints where this script does.
run_on_display() {
    dbus-run-session -- sh -c 'exec "$@" >&3 2>&4 3>&- 4>&-' sh "$@" 3>&1 4>&2 >>"$log" 2>&1
}

write_cookie || exit 1
for ((attempt = 1; ; attempt++)); do
    if ! start_server; then
        echo "xsession.sh: Xvfb did not start (its output: $log)" >&2
        exit 1
    fi
    run_on_display "$@"
    code=$?
    stop_server
    if ((code != 75 || attempt == attempts)); then
        exit "$code"
    fi
    echo "xsession.sh: the display was unusable, trying another ($attempt of $attempts)" >&2
done
