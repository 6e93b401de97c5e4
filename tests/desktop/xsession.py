"""The desktop that Zelpa's end-to-end tests and the headless run need on top of a virtual X
server and a session bus of their own (xsession.sh starts those with Xvfb and
dbus-run-session): a window manager (openbox) that frames windows, and the accessibility bus
through which the tests read what the window shows.

Needs Debian's python3-pyatspi, so run it with /usr/bin/python3.
"""

import functools
import os
import subprocess
import time
import warnings
from pathlib import Path

from gi.repository import GLib

# Generous bounds: every wait below polls and ends as soon as its condition holds.
START_TIMEOUT = 20.0
STEP_TIMEOUT = 10.0
POLL_INTERVAL = 0.02
# How long a probe window may wait for its frame before another takes its place.
PROBE_TIMEOUT = 2.0
WM_PROBE = "zelpa-wm-probe"
# The exit code that tells xsession.sh to try again on a display started anew: the window
# manager could not use the one it gave.
DISPLAY_UNUSABLE = 75
# How long one accessibility query may wait for the program's reply. The library's own bound
# (800 ms) is shorter than a sanitizer build takes to answer right after a megabyte of text.
QUERY_TIMEOUT_MS = 5000
# The library's own grace for a program that has just joined the bus, kept as it is.
STARTUP_GRACE_MS = 15000


def unanswered_query(error):
    """Whether an exception is an accessibility query that got no usable reply: the program
    was busy, or the control it asked about was being replaced."""
    return isinstance(error, GLib.Error) and error.domain == "atspi_error"


def wait_until(condition, what, timeout=STEP_TIMEOUT, interval=POLL_INTERVAL):
    """Polls condition() until it returns something other than None or False; returns that.

    An accessibility query that gets no reply counts as not yet. Raises TimeoutError naming
    what was awaited once the timeout has passed; what is a text, or a function that tells it
    as things stand then."""
    deadline = time.monotonic() + timeout
    unanswered = None
    while True:
        try:
            value = condition()
        except Exception as error:
            if not unanswered_query(error):
                raise
            value, unanswered = None, error
        if value is not None and value is not False:
            return value
        if time.monotonic() > deadline:
            try:
                awaited = what() if callable(what) else what
            except Exception as error:
                if not unanswered_query(error):
                    raise
                awaited = "an answer"
            last = f" (last query unanswered: {unanswered.message})" if unanswered else ""
            raise TimeoutError(f"timed out after {timeout:g} s waiting for {awaited}{last}")
        time.sleep(interval)


def stop(process, timeout=5.0):
    """Ends a process if it still runs: asks it to, then forces it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class DisplayUnusable(RuntimeError):
    """The window manager cannot use the display that the X server gave."""


class Session:
    """openbox and the accessibility bus on the display and session bus of the environment,
    started together and stopped together (a context manager). Programs started in it get
    logs in log_dir."""

    def __init__(self, log_dir):
        self.env = program_environment()
        self._log_dir = Path(log_dir)
        self._log_dir.mkdir(parents=True, exist_ok=True)
        self._processes = []

    def __enter__(self):
        try:
            self._start_window_manager()
            self._start_accessibility_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            stop(process)
        self._processes.clear()
        return False

    def start(self, argv, log_name, environment=None):
        """Starts a process on the desktop, in a process group of its own, with what
        environment adds to the desktop's environment; its output goes to a log file in the
        log folder."""
        with open(self._log_dir / log_name, "wb") as log:
            process = subprocess.Popen(argv, env={**self.env, **(environment or {})},
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        self._processes.append(process)
        return process

    def stop(self, process):
        """Ends a process started with start(), if it still runs."""
        stop(process)
        if process in self._processes:
            self._processes.remove(process)

    def run(self, *argv, text=True):
        """Runs an X client to its end and returns what it printed, or None if it failed."""
        result = subprocess.run(argv, env=self.env, capture_output=True, text=text,
                                timeout=STEP_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def _start_window_manager(self):
        openbox = self.start(["openbox", "--sm-disable"], "openbox.log")

        def running():
            if openbox.poll() is not None:
                raise DisplayUnusable(f"the window manager (openbox) ended on "
                                      f"{self.env.get('DISPLAY', 'no display')} with exit "
                                      f"code {openbox.returncode}")
            return self._window_manager_running()

        try:
            wait_until(running, "the window manager (openbox)", START_TIMEOUT)
            wait_until(self._window_manager_takes_a_probe,
                       "the window manager (openbox) to frame a window and close it on Alt+F4",
                       START_TIMEOUT)
        except TimeoutError as error:
            raise DisplayUnusable(str(error)) from error

    def _window_manager_running(self):
        # A window manager that conforms to the desktop hints announces itself on the root.
        check = self.run("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK")
        return check is not None and "window id" in check

    def _window_manager_takes_a_probe(self):
        # openbox announces itself a moment before it takes windows, and on a cold start a
        # window mapped in that moment is never framed nor shown; a moment longer, it frames
        # windows but lets Alt+F4 pass. A probe window that gets its frame and closes on Alt+F4
        # shows that the next window will do both; a probe that does not is replaced.
        probe = self.start(["xmessage", "-name", WM_PROBE, "-timeout", "60", "probe"],
                           "wm-probe.log")
        try:
            wait_until(self._probe_framed, "a framed probe window", PROBE_TIMEOUT)
            self.run("xdotool", "key", "alt+F4")
            return wait_until(lambda: probe.poll() is not None or not self._probe_framed(),
                              "the probe window to close on Alt+F4", PROBE_TIMEOUT)
        except TimeoutError:
            return False
        finally:
            self.stop(probe)

    def _probe_framed(self):
        probes = (self.run("xdotool", "search", "--onlyvisible", "--classname", WM_PROBE)
                  or "").split()
        return any("=" in (self.run("xprop", "-id", probe, "_NET_FRAME_EXTENTS") or "")
                   for probe in probes)

    def _start_accessibility_bus(self):
        # Qt joins the accessibility bus only if it is there when the program starts; asking
        # for its address starts it, and the answer comes once it is ready.
        address = self.run("dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if not address:
            raise RuntimeError("the accessibility bus (at-spi2-core) did not start")


def program_environment():
    """The environment of this process for a program on the desktop: on X, with no Wayland
    display or session manager of the machine, and on the accessibility bus."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS")}
    env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    return env


@functools.cache
def accessibility():
    """The AT-SPI client; it reads the accessibility tree afresh on every question instead of
    from a cache."""
    # Debian's pyatspi still calls deprecated functions of the library under it.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    warnings.filterwarnings("ignore", category=ImportWarning)
    import pyatspi

    pyatspi.Atspi.set_timeout(QUERY_TIMEOUT_MS, STARTUP_GRACE_MS)
    pyatspi.Registry.getDesktop(0).set_cache_mask(pyatspi.Atspi.Cache.NONE)
    return pyatspi
