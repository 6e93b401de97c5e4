"""Starting a Windows program under Wine, and starting it once more only when Wine did not start
it at all: the rule that the cross builds' test programs (wine-run.sh) and the desktop tests
(winesession) both follow.

Now and then Debian's Wine cannot place the shared user data, the page every Windows process
has at 0x7ffe0000, in the new process: it prints so on its err channel and ends the process with
exit code 1 before the program has run. Only then is the program started again, with the reason
printed; a program that ran is never started again, whatever its end.

    python3 -m desktop.winerun WINE WINESERVER PROGRAM [ARGUMENT...]

runs PROGRAM quiet and non-interactive, with no display, in the machine's Wine prefix, on a
server that the programs share (wineprefix); the program's CR LF line ends become LF, so that
its output reads as a native program's would, and its exit code is this one's.
"""

import os
import subprocess
import sys

from . import wineprefix

# Wine's message when it did not start a program at all (its errors about a process's memory
# come through the prefix's WINEDEBUG).
NOT_STARTED = "failed to map the shared user data"
# Those errors, kept apart from what the program prints; before the process has a thread, they
# come without its number in front.
MEMORY_ERRORS = b"err:virtual:"


def not_started(exit_code, output):
    """Whether a program that ended with exit_code, Wine's output and its own in output, was
    never run by Wine."""
    return exit_code == 1 and NOT_STARTED in output


def start_until_started(start, program):
    """Calls start() once, and once more where it tells that Wine did not start the program,
    saying so; returns what the last call gave. start() returns a pair: its result, and whether
    Wine did not start the program (not_started)."""
    result, unstarted = start()
    if unstarted:
        print(f"Wine did not start {program} ({NOT_STARTED}); starting it again",
              file=sys.stderr)
        result, _ = start()
    return result


def run_to_end(wine, argv, environment):
    """Runs a program to its end: its exit code and what it printed, and Wine's err output."""
    result = subprocess.run([wine, *argv], env=environment, stdin=subprocess.DEVNULL,
                            capture_output=True)
    output = (result.stdout + result.stderr).decode(errors="replace")
    return result, not_started(result.returncode, output)


def main():
    wine, wineserver, *argv = sys.argv[1:]
    prefix = wineprefix.machine_prefix(wine, wineserver)
    wineprefix.start_server(wine, wineserver, prefix)
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment.update(wineprefix.environment(prefix))
    result = start_until_started(lambda: run_to_end(wine, argv, environment), argv[0])
    sys.stdout.buffer.write(result.stdout.replace(b"\r", b""))
    sys.stderr.buffer.write(b"".join(line for line in result.stderr.splitlines(keepends=True)
                                     if MEMORY_ERRORS not in line))
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
