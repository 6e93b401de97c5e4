"""The machine's Wine prefix and the environment that Zelpa's programs run under Wine with, for
winerun and winesession alike.

Setting up a Wine prefix takes longer than most tests, so one is set up per machine and Wine
version, in the cache folder: in a folder of its own first, renamed into place once complete, so
that no run ever sees half a prefix. Its lock file is held while it is set up, and while the
server that winerun shares between programs starts in it.

    python3 -m desktop.wineprefix WINE WINESERVER

prints the environment for a program in the prefix, one NAME=VALUE a line, WINEPREFIX first.
"""

import argparse
import fcntl
import os
import shutil
import subprocess
import tempfile
from contextlib import contextmanager
from pathlib import Path

ENVIRONMENT = {
    # None of Wine's messages but its errors about a process's memory, which tell when it did
    # not start a program at all (winerun.NOT_STARTED).
    "WINEDEBUG": "-all,err+virtual",
    # No Mono or Gecko: nothing offers to download them. No winemenubuilder: a shortcut made
    # in the prefix's Start menu stays there, with no menu entry and icon of this machine's.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}
# How long a shared server outlives the last program that it runs.
SERVER_LINGER_SECONDS = 10
SETUP_TIMEOUT = 300


def cache_folder():
    return Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "zelpa"


def environment(prefix):
    """The variables that a program in the prefix runs with, beside those of the caller."""
    return {"WINEPREFIX": str(prefix), **ENVIRONMENT}


@contextmanager
def locked(prefix):
    with open(f"{prefix}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def run_quietly(argv, prefix, **options):
    """Runs a Wine program with no display and its output sent nowhere; returns its exit code."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(environment(prefix))
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, **options).returncode


def machine_prefix(wine, wineserver):
    """The machine's Wine prefix for this Wine version, set up on first use."""
    version = subprocess.run([wine, "--version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    cache = cache_folder()
    cache.mkdir(parents=True, exist_ok=True)
    prefix = cache / f"wineprefix-{version}"
    with locked(prefix):
        if not (prefix / "system.reg").exists():
            building = Path(tempfile.mkdtemp(prefix=f"{prefix.name}.", dir=cache))
            for argv in ([wine, "wineboot", "--init"], [wineserver, "--wait"]):
                run_quietly(argv, building, check=True, timeout=SETUP_TIMEOUT)
            shutil.rmtree(prefix, ignore_errors=True)
            building.rename(prefix)
    return prefix


def start_server(wine, wineserver, prefix):
    """Makes sure that a shared server runs in the prefix: whoever finds none starts one, with
    the prefix's services, while those that start beside it wait. It lingers a few seconds
    between programs, its services' output sent nowhere (otherwise they hold on to the output
    of the program that happens to start them, long after it has ended)."""
    with locked(prefix):
        # The server refuses to start where one runs already.
        if run_quietly([wineserver, f"--persistent={SERVER_LINGER_SECONDS}"], prefix) == 0:
            run_quietly([wine, "wineboot", "--init"], prefix, timeout=SETUP_TIMEOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wine")
    parser.add_argument("wineserver")
    arguments = parser.parse_args()
    for name, value in environment(machine_prefix(arguments.wine, arguments.wineserver)).items():
        print(f"{name}={value}")


if __name__ == "__main__":
    main()
