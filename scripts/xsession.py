#!/usr/bin/python3
"""A private desktop for running Zelpa as a person would, on any machine.

XSession starts a virtual X server (Xvfb) on a free display, a light window manager (openbox),
a D-Bus session bus of its own and the accessibility bus behind it, and tears all of it down
again, also on failure. Zelpa runs the program there, types and clicks with xdotool (Desktop)
and reads back over AT-SPI what the window shows.

The end-to-end test and scripts/run.sh (on a machine with no display) share this module. Run
as a script, it shows the window on a virtual display, counts 1000, saves a screenshot and
prints where it is and the count shown.

Needs Debian's python3-pyatspi, so run it with /usr/bin/python3.
"""

import argparse
import ctypes
import functools
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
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
# How many displays to try when the window manager cannot open the one the X server gave.
DISPLAY_ATTEMPTS = 3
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


def live_members(group):
    """The processes of a process group that have not ended (zombies do not count)."""
    members = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        state, _, process_group = stat[stat.rindex(")") + 2:].split()[:3]
        if int(process_group) == group and state != "Z":
            members.append(int(entry.name))
    return members


def stop_process_group(process, timeout=5.0):
    """Ends a process started in a process group of its own, with everything it started there
    (the services a bus activates, say): asks them to end, then forces them."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            wait_until(lambda: process.poll() is not None and not live_members(process.pid),
                       f"process group {process.pid} to end", timeout)
            return
        except TimeoutError:
            continue


def exit_on_signal(signum, _frame):
    raise SystemExit(128 + signum)


def end_with_parent():
    """Run in a child just before it starts: have the kernel end it when this process ends, even
    if this one is killed before it can stop its children itself."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def read_line(stream, what, timeout=START_TIMEOUT):
    """Reads one line that a starting server writes when it is ready, within the timeout."""
    ready, _, _ = select.select([stream], [], [], timeout)
    line = stream.readline().strip() if ready else ""
    if not line:
        raise RuntimeError(f"{what} did not start")
    return line


class DisplayUnusable(RuntimeError):
    """The X server gave a display that its clients cannot use."""


class XSession:
    """Xvfb, openbox and a session bus, started together and stopped together (a context
    manager). env holds what a program started in the session needs."""

    def __init__(self, width=1024, height=768, log_dir=None):
        self.width = width
        self.height = height
        self.env = None
        self._log_dir = log_dir
        self._runtime_dir = None
        self._processes = []
        self._sigterm_handler = None

    def __enter__(self):
        # A test runner that gives up on us sends SIGTERM: tear down as on any other failure.
        self._sigterm_handler = signal.signal(signal.SIGTERM, exit_on_signal)
        try:
            self._runtime_dir = tempfile.mkdtemp(prefix="zelpa-xsession-")
            self._log_dir = Path(self._log_dir or self._runtime_dir)
            self._log_dir.mkdir(parents=True, exist_ok=True)
            self._start_desktop()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
            self._start_accessibility_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        # The accessibility client in this process talks to the same desktop and bus.
        os.environ.update(self.env)
        return self

    def __exit__(self, *exc):
        signal.signal(signal.SIGTERM, self._sigterm_handler)
        for process in reversed(self._processes):
            stop_process_group(process)
            if process.stdout:
                process.stdout.close()
        self._processes.clear()
        if self._runtime_dir:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
            self._runtime_dir = None
        return False

    def start(self, argv, log_name):
        """Starts a process in the session, in a process group of its own; output goes to a
        log file in the log folder."""
        log = open(self._log_dir / log_name, "wb")
        with log:
            process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT, start_new_session=True,
                                       preexec_fn=end_with_parent)
        self._processes.append(process)
        return process

    def stop(self, process):
        """Ends a process started with start(), if it still runs, and all it started."""
        stop_process_group(process)
        if process in self._processes:
            self._processes.remove(process)

    def run(self, *argv, text=True):
        """Runs an X client of the session to its end and returns what it printed, or None
        if it failed."""
        result = subprocess.run(argv, env=self.env, capture_output=True, text=text,
                                timeout=STEP_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def _start_desktop(self):
        # A display that the window manager cannot open is given up for another. The server
        # that gave it runs on until the session ends, so the next one gets another number.
        for attempt in range(1, DISPLAY_ATTEMPTS + 1):
            display = self._start_x_server(f"xvfb-{attempt}.log")
            self.env = self._program_environment(display)
            try:
                self._start_window_manager(f"openbox-{attempt}.log")
                return
            except (DisplayUnusable, TimeoutError) as error:
                if attempt == DISPLAY_ATTEMPTS:
                    raise RuntimeError(f"no usable display in {attempt} attempts: {error}")

    def _start_x_server(self, log_name):
        # -displayfd lets the server pick a free display and tells which once it accepts
        # connections, so there is no race for a number and no wait on a guess.
        read_end, write_end = os.pipe()
        with open(self._log_dir / log_name, "wb") as log:
            process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                pass_fds=[write_end], start_new_session=True, preexec_fn=end_with_parent)
        os.close(write_end)
        self._processes.append(process)
        with os.fdopen(read_end) as numbers:
            return ":" + read_line(numbers, "the virtual X server (Xvfb)")

    def _program_environment(self, display):
        env = {key: value for key, value in os.environ.items()
               if key not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER",
                              "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM")}
        env.update({
            "DISPLAY": display,
            "XDG_RUNTIME_DIR": self._runtime_dir,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        return env

    def _start_window_manager(self, log_name):
        display = self.env["DISPLAY"]
        openbox = self.start(["openbox", "--sm-disable"], log_name)

        def running():
            if openbox.poll() is not None:
                raise DisplayUnusable(f"the window manager (openbox) ended on {display} with "
                                      f"exit code {openbox.returncode}")
            return self._window_manager_running()

        wait_until(running, "the window manager (openbox)", START_TIMEOUT)
        wait_until(self._window_manager_frames_a_probe,
                   "the window manager (openbox) to frame a window", START_TIMEOUT)

    def _window_manager_running(self):
        # A window manager that conforms to the desktop hints announces itself on the root.
        check = self.run("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK")
        return check is not None and "window id" in check

    def _window_manager_frames_a_probe(self):
        # openbox announces itself a moment before it takes windows, and on a cold start a
        # window mapped in that moment is never framed nor shown. A probe window that gets its
        # frame shows that the next one will; a probe left unframed is replaced by another.
        probe = self.start(["xmessage", "-name", WM_PROBE, "-timeout", "60", "probe"],
                           "wm-probe.log")
        try:
            return wait_until(self._probe_framed, "a framed probe window", PROBE_TIMEOUT)
        except TimeoutError:
            return False
        finally:
            self.stop(probe)

    def _probe_framed(self):
        probes = (self.run("xdotool", "search", "--onlyvisible", "--classname", WM_PROBE)
                  or "").split()
        return any("=" in (self.run("xprop", "-id", probe, "_NET_FRAME_EXTENTS") or "")
                   for probe in probes)

    def _start_session_bus(self):
        # Its own process group holds the services the bus starts (the accessibility bus),
        # so stopping the group ends them with it.
        with open(self._log_dir / "dbus.log", "wb") as log:
            process = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                start_new_session=True, preexec_fn=end_with_parent, text=True)
        self._processes.append(process)
        return read_line(process.stdout, "the D-Bus session bus")

    def _start_accessibility_bus(self):
        # Qt joins the accessibility bus only if it is there when the program starts; asking
        # for its address starts it, and the answer comes once it is ready.
        address = self.run("dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if not address:
            raise RuntimeError("the accessibility bus (at-spi2-core) did not start")


class Desktop:
    """What a person at the session's screen does and sees: the windows on it, keys, clicks,
    and screenshots. Talks to the X server through the command-line X clients."""

    def __init__(self, session):
        self._session = session

    def visible_windows(self, pid):
        """The ids of the shown top-level windows of a process."""
        found = self._session.run("xdotool", "search", "--onlyvisible", "--pid", str(pid))
        return [int(window) for window in found.split()] if found else []

    def caption(self, window):
        return (self._session.run("xdotool", "getwindowname", str(window)) or "").rstrip("\n")

    def text_property(self, window, name):
        """The strings of a text property of a window, such as WM_CLASS; [] if it has none."""
        shown = self._session.run("xprop", "-id", str(window), name) or ""
        _, found, values = shown.partition(" = ")
        return re.findall(r'"((?:[^"\\]|\\.)*)"', values) if found else []

    def active_window(self):
        active = self._session.run("xdotool", "getactivewindow")
        return int(active) if active else None

    def frame_geometry(self, window):
        """Where the window stands with the frame that the window manager put around it:
        (left, top, width, height) of the frame window, a child of the root."""
        frame = window
        while (parent := self._parent(frame)) is not None:
            frame = parent
        info = self._window_info(frame)
        return (info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"],
                info["Height"])

    def screen_size(self):
        info = self._window_info("root")
        return info["Width"], info["Height"]

    def type(self, text):
        self._session.run("xdotool", "type", "--delay", "20", text)

    def key(self, name):
        """Presses and releases a key or a combination, in xdotool's names: Return, alt+F4."""
        self._session.run("xdotool", "key", name)

    def click(self, x, y):
        self._session.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def screenshot(self, geometry, path):
        """Saves what the screen shows within (left, top, width, height) as a PNG, once two
        captures in a row agree (a repaint may still be on its way)."""
        left, top, width, height = geometry
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        crop = f"{width}x{height}+{left}+{top}"

        def capture():
            return self._session.run("import", "-window", "root", "-crop", crop, "+repage",
                                      "rgb:-", text=False)

        captures = [capture()]

        def settled():
            captures.append(capture())
            return captures[-2] == captures[-1]

        wait_until(settled, "the screen to settle")
        # Without the date chunks, the same pixels give the same file.
        self._session.run("import", "-window", "root", "-crop", crop, "+repage", "-strip",
                           "-define", "png:exclude-chunks=date,time", str(path))
        return path

    def _parent(self, window):
        tree = self._session.run("xwininfo", "-tree", "-id", str(window)) or ""
        root = parent = None
        for line in tree.splitlines():
            if "Root window id:" in line:
                root = line.split()[3]
            elif "Parent window id:" in line:
                parent = line.split()[3]
        return None if parent is None or parent == root else int(parent, 16)

    def _window_info(self, window):
        target = ["-root"] if window == "root" else ["-id", str(window)]
        info = {}
        for line in (self._session.run("xwininfo", *target) or "").splitlines():
            key, _, value = line.strip().partition(":")
            if value.strip().lstrip("-").isdigit():
                info[key] = int(value)
        return info


@functools.cache
def accessibility():
    """The AT-SPI client, loaded once the session's bus is in the environment; it reads the
    accessibility tree afresh on every question instead of from a cache."""
    # Debian's pyatspi still calls deprecated functions of the library under it.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    warnings.filterwarnings("ignore", category=ImportWarning)
    import pyatspi

    pyatspi.Atspi.set_timeout(QUERY_TIMEOUT_MS, STARTUP_GRACE_MS)
    pyatspi.Registry.getDesktop(0).set_cache_mask(pyatspi.Atspi.Cache.NONE)
    return pyatspi


def descendants(accessible):
    """An accessible and everything under it, depth first."""
    yield accessible
    for child in accessible:
        if child is not None:
            yield from descendants(child)


def extents(accessible):
    """(left, top, width, height) on the screen."""
    pyatspi = accessibility()
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(accessible):
    left, top, width, height = extents(accessible)
    return left + width // 2, top + height // 2


def has_state(accessible, state):
    return accessible.getState().contains(state)


def describe(accessible):
    """A control as a person names it: its kind and what it shows."""
    return f"{accessible.getRoleName()} '{accessible.name}'"


ELAPSED_TIME = re.compile(r"\d+:\d+:\d+:\d+")


class Zelpa:
    """The program running in a session, seen as a person sees it: the main window, its
    controls found by what they show, and the error box while one is open."""

    def __init__(self, session, executable, log_name="zelpa.log", arguments=()):
        self.desktop = Desktop(session)
        self._session = session
        self._process = session.start([str(executable), *arguments], log_name)
        self.window = wait_until(self._shown_window, "the window of Zelpa", START_TIMEOUT)
        self._form = wait_until(self._form, "the window of Zelpa on the accessibility bus",
                                 START_TIMEOUT)

    def stop(self):
        """Ends the program if it still runs."""
        self._session.stop(self._process)

    @property
    def pid(self):
        return self._process.pid

    def running(self):
        return self._process.poll() is None

    def caption(self):
        return self.desktop.caption(self.window)

    def frame_geometry(self):
        return self.desktop.frame_geometry(self.window)

    def screenshot(self, path):
        return self.desktop.screenshot(self.frame_geometry(), path)

    def amount_field(self):
        return self._control(accessibility().ROLE_TEXT)

    def button(self):
        return self._control(accessibility().ROLE_PUSH_BUTTON, "Pocitej")

    def method(self, name):
        return self._control(accessibility().ROLE_RADIO_BUTTON, name)

    def selected_method(self):
        return next(method.name for method in self._controls(accessibility().ROLE_RADIO_BUTTON)
                    if has_state(method, accessibility().STATE_CHECKED))

    def amount(self):
        return self.amount_field().queryText().getText(0, -1)

    def count_text(self):
        """The label that stands under "Možností:"."""
        return self._label_next_to("Možností:", below=True)

    def time_text(self):
        """The label that stands to the right of "spočínáno za čas:"."""
        return self._label_next_to("spočínáno za čas:", below=False)

    def focus(self):
        """The control that has the keyboard focus, described; a list if not exactly one."""
        focused = [describe(control) for control in descendants(self._form)
                   if has_state(control, accessibility().STATE_FOCUSED)]
        return focused[0] if len(focused) == 1 else focused

    def wait_until_active(self):
        wait_until(lambda: self.desktop.active_window() == self.window,
                   "the window of Zelpa to be active")

    def enter_amount(self, text):
        """Clicks into the amount field, clears it and types the text."""
        self.desktop.click(*centre(self.amount_field()))
        self.desktop.key("ctrl+a")
        self.desktop.key("BackSpace")
        if text:
            self.desktop.type(text)
        wait_until(lambda: self.amount() == text,
                   lambda: f"the amount field to read {text!r}, not {self.amount()!r}")

    def pick(self, method):
        control = self.method(method)
        self.desktop.click(*centre(control))
        wait_until(lambda: has_state(control, accessibility().STATE_CHECKED),
                   f"{method!r} to be selected")

    def press_count(self):
        self.desktop.click(*centre(self.button()))

    def wait_for_count(self, expected=None):
        """Waits until the window shows an elapsed time and, if one is expected, that count;
        returns the count shown."""
        def shown():
            count = self.count_text()
            finished = ELAPSED_TIME.fullmatch(self.time_text())
            return count if finished and expected in (None, count) else None

        return wait_until(shown, lambda: f"the count {expected or ''} and its time; the window "
                          f"shows {self.count_text()!r} and {self.time_text()!r}")

    def wait_for_error_box(self):
        return ErrorBox(self, wait_until(self.other_window, "the error box"))

    def close_with_alt_f4(self):
        """Presses Alt+F4 on the window and returns the program's exit code."""
        self.wait_until_active()
        self.desktop.key("alt+F4")
        return self.wait_for_exit()

    def wait_for_exit(self):
        wait_until(lambda: not self.running(), "Zelpa to end")
        return self._process.returncode

    def _shown_window(self):
        if not self.running():
            raise RuntimeError(f"Zelpa ended with exit code {self._process.returncode} "
                               "before it showed its window")
        windows = self.desktop.visible_windows(self._process.pid)
        return windows[0] if len(windows) == 1 else None

    def other_window(self):
        """A shown top-level window of the program besides the main window, or None."""
        others = [window for window in self.desktop.visible_windows(self._process.pid)
                  if window != self.window]
        return others[0] if others else None

    def top_level_accessibles(self):
        """The accessibles of the program's windows, once it is on the accessibility bus."""
        application = next((application for application in accessibility().Registry.getDesktop(0)
                            if application is not None
                            and application.get_process_id() == self._process.pid), None)
        return [window for window in application or [] if window is not None]

    def _form(self):
        return next((window for window in self.top_level_accessibles()
                     if window.name == self.caption()), None)

    def _controls(self, role):
        return [control for control in descendants(self._form) if control.getRole() == role]

    def _control(self, role, name=None):
        matches = [control for control in self._controls(role) if name in (None, control.name)]
        if len(matches) != 1:
            raise LookupError(f"{len(matches)} controls of the kind {role} named {name!r}")
        return matches[0]

    def _label_next_to(self, caption, below):
        labels = self._controls(accessibility().ROLE_LABEL)
        left, top, _, _ = extents(self._control(accessibility().ROLE_LABEL, caption))

        def beside(label):
            label_left, label_top, _, _ = extents(label)
            if below:
                return label_left == left and label_top > top
            return label_top == top and label_left > left

        return min((label for label in labels if beside(label)),
                   key=lambda label: extents(label)[0] + extents(label)[1]).name


class ErrorBox:
    """The message box that the program shows for an error, while it is open."""

    def __init__(self, zelpa, window):
        self.window = window
        self._zelpa = zelpa
        self._box = wait_until(self._accessible, "the error box on the accessibility bus")

    def caption(self):
        return self._zelpa.desktop.caption(self.window)

    def text(self):
        """The message that the box shows."""
        return "\n".join(label.name for label in descendants(self._box)
                         if label.getRole() == accessibility().ROLE_LABEL and label.name)

    def buttons(self):
        return [button.name for button in descendants(self._box)
                if button.getRole() == accessibility().ROLE_PUSH_BUTTON]

    def screenshot(self, path):
        desktop = self._zelpa.desktop
        return desktop.screenshot(desktop.frame_geometry(self.window), path)

    def press_ok(self):
        """Clicks OK and waits until the box has gone."""
        ok = next(button for button in descendants(self._box)
                  if button.getRole() == accessibility().ROLE_PUSH_BUTTON and button.name == "OK")
        self._zelpa.desktop.click(*centre(ok))
        wait_until(lambda: self._zelpa.other_window() is None, "the error box to close")

    def _accessible(self):
        pyatspi = accessibility()
        return next((window for window in self._zelpa.top_level_accessibles()
                     if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)), None)


def run_end_to_end(test_case, usage):
    """The entry of an end-to-end test script, run as `SCRIPT ZELPA OUTPUT_DIR [unittest
    options]`: gives the test case the program and the folder for its output, and runs it."""
    if len(sys.argv) < 3:
        sys.exit(usage)
    test_case.executable = Path(sys.argv[1]).resolve()
    test_case.output = Path(sys.argv[2]).resolve()
    test_case.output.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)


def show_headless(executable, screenshot):
    """Starts the window on a virtual display, counts 1000 as a person would, saves a
    screenshot of the window and closes it; returns the count shown."""
    with XSession() as session:
        zelpa = Zelpa(session, executable)
        zelpa.enter_amount("1000")
        zelpa.press_count()
        count = zelpa.wait_for_count()
        zelpa.screenshot(screenshot)
        exit_code = zelpa.close_with_alt_f4()
    if exit_code != 0:
        raise RuntimeError(f"Zelpa ended with exit code {exit_code}")
    return count


def main():
    parser = argparse.ArgumentParser(description=show_headless.__doc__)
    parser.add_argument("executable", type=Path, help="the zelpa program")
    parser.add_argument("screenshot", type=Path, help="where to save the screenshot (PNG)")
    arguments = parser.parse_args()
    count = show_headless(arguments.executable.resolve(), arguments.screenshot.resolve())
    print(f"Screenshot of the window: {arguments.screenshot.resolve()}")
    print(f"Amount 1000, method optimalizace: Možností: {count}")


if __name__ == "__main__":
    sys.exit(main())
