"""Zelpa end to end on Wayland: the real program natively on a headless compositor (weston's
headless back end) of its own for each test, through Qt's Wayland platform, with no X display
anywhere. The compositor tells what it was asked for: its protocol log (WAYLAND_DEBUG=server)
holds every request of the program's windows (title, app id, parent, size limits, geometry), and
its scene graph (weston-debug, --debug) the windows it shows, where and how large. The window is
driven as a screen reader drives it, over the accessibility bus; the compositor gives no window
the keyboard (the headless back end has no seat), so no window is ever active.
"""

import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from desktop.pages import descendants, has_state
from desktop.xsession import START_TIMEOUT, accessibility, stop, wait_until

# The outer size of the window as designed, and the title that the error box takes from the
# executable's name.
SIZE = (392, 102)
BOX_CAPTION = "zelpa"
ERROR = "'x' is not a valid integer value."


@dataclass
class Toplevel:
    """What a program asked of one of its top-level windows (an xdg_toplevel)."""
    title: str = None
    app_id: str = None
    parent: "Toplevel" = None
    min_size: tuple = None
    max_size: tuple = None
    geometry: tuple = None
    # Every size limit asked for, the first ones included.
    limits: list = field(default_factory=list)


# A request as libwayland-server logs it: "[1234.567] xdg_toplevel@14.set_title("Zelpa")";
# events sent back are marked with " -> " and left out.
REQUEST = re.compile(r"^\[[\d. ]+\]\s+(\w+)@(\d+)\.(\w+)\((.*)\)$")


def numbers(arguments):
    return tuple(int(value) for value in arguments.split(", "))


def toplevels(protocol_log):
    """The top-level windows that the compositor was asked for, in the order made."""
    made, surfaces, current = [], {}, {}
    for line in protocol_log.splitlines():
        request = REQUEST.match(line)
        if not request:
            continue
        interface, number, name, arguments = request.groups()
        if interface == "xdg_surface" and name == "get_toplevel":
            made.append(Toplevel())
            toplevel_id = re.search(r"xdg_toplevel@(\d+)", arguments).group(1)
            current[toplevel_id] = surfaces[number] = made[-1]
        elif interface == "xdg_surface" and name == "set_window_geometry" and number in surfaces:
            surfaces[number].geometry = numbers(arguments)
        elif interface == "xdg_toplevel" and number in current:
            toplevel = current[number]
            if name in ("set_title", "set_app_id"):
                setattr(toplevel, name[4:], re.fullmatch(r'"(.*)"', arguments).group(1))
            elif name == "set_parent":
                parent = re.fullmatch(r"xdg_toplevel@(\d+)", arguments)
                toplevel.parent = current.get(parent.group(1)) if parent else None
            elif name in ("set_min_size", "set_max_size"):
                setattr(toplevel, name[4:], numbers(arguments))
                toplevel.limits.append(numbers(arguments))
    return made


# A view of the scene graph: "View 0 (role xdg_toplevel, PID 21662, surface ID 7, top-level
# window 'Zelpa' of zelpa, 0x559f...):" and, on a line of its own, "position: (167, 116) ->
# (559, 218)".
VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window "
                  r"'(.*)' of (\S*), 0x[0-9a-f]+\):\n\s+position: \((-?\d+), (-?\d+)\) -> "
                  r"\((-?\d+), (-?\d+)\)")


@dataclass
class View:
    """A top-level window that the compositor shows."""
    pid: int
    title: str
    app_id: str
    size: tuple


class Compositor:
    """weston on its headless back end, with a runtime folder and a socket of its own."""

    SOCKET = "wayland-0"

    def __init__(self, folder, name):
        # Within the session's runtime folder: a socket's path may not be long.
        self.runtime = Path(tempfile.mkdtemp(prefix="weston-", dir=os.environ["XDG_RUNTIME_DIR"]))
        self.socket = self.SOCKET
        self.protocol = folder / f"{name}-protocol.log"
        environment = {**os.environ, "XDG_RUNTIME_DIR": str(self.runtime),
                       "WAYLAND_DEBUG": "server"}
        with open(self.protocol, "wb") as log:
            self._process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
                 "--width=1024", "--height=768", "--idle-time=0", "--debug",
                 f"--log={folder / (name + '-weston.log')}"],
                env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True)
        wait_until(self._serving, "weston to serve its socket", START_TIMEOUT)

    def stop(self):
        stop(self._process)
        shutil.rmtree(self.runtime)

    def client_environment(self):
        """The environment of a program on this compositor alone: Qt's Wayland platform."""
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER")}
        environment.update({"XDG_RUNTIME_DIR": str(self.runtime), "WAYLAND_DISPLAY": self.socket,
                            "QT_QPA_PLATFORM": "wayland",
                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        return environment

    def toplevels(self):
        return toplevels(self.protocol.read_text(errors="replace"))

    def views(self):
        """The top-level windows shown, as the scene graph tells them."""
        graph = subprocess.run(["weston-debug", "scene-graph"], env=self.client_environment(),
                               capture_output=True, text=True, timeout=START_TIMEOUT).stdout
        return [View(int(pid), title, app_id, (int(right) - int(left), int(bottom) - int(top)))
                for pid, title, app_id, left, top, right, bottom in VIEW.findall(graph)]

    def _serving(self):
        if self._process.poll() is not None:
            raise RuntimeError(f"weston ended with exit code {self._process.returncode}")
        return (self.runtime / self.socket).is_socket() and (
            self.runtime / f"{self.socket}.lock").exists()


@pytest.fixture
def compositor(output, request):
    started = Compositor(output, request.node.name)
    yield started
    started.stop()


@pytest.fixture(scope="session")
def accessibility_bus():
    # Qt joins the accessibility bus only if it is there when the program starts.
    subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=True,
                   capture_output=True, timeout=START_TIMEOUT)


class WaylandZelpa:
    """The program on the compositor, seen over the accessibility bus."""

    def __init__(self, compositor, executable, output, name):
        self.compositor = compositor
        self.log = output / f"{name}-zelpa.log"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([executable], env=compositor.client_environment(),
                                            stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        self.form = wait_until(lambda: self._window("Zelpa"), "the window on the bus",
                               START_TIMEOUT)

    def stop(self):
        stop(self.process)

    def windows(self):
        application = next((application for application in accessibility().Registry.getDesktop(0)
                            if application is not None
                            and application.get_process_id() == self.process.pid), None)
        return [window for window in application or [] if window is not None]

    def control(self, role):
        return next(control for control in descendants(self.form) if control.getRole() == role)

    def press(self, button):
        action = button.queryAction()
        action.doAction(next(index for index in range(action.nActions)
                             if action.getName(index) == "Press"))

    def _window(self, name):
        return next((window for window in self.windows() if window.name == name), None)

    def box(self):
        roles = (accessibility().ROLE_ALERT, accessibility().ROLE_DIALOG)
        return next((window for window in self.windows() if window.getRole() in roles), None)


@pytest.fixture
def zelpa(compositor, accessibility_bus, executable, output, request):
    started = WaylandZelpa(compositor, executable, output, request.node.name)
    yield started
    started.stop()


def shown(compositor, pid, title):
    """The view of the window of that process and title, once the compositor shows it."""
    return wait_until(lambda: next((view for view in compositor.views()
                                    if (view.pid, view.title) == (pid, title)), None),
                      f"the compositor to show the window {title!r}")


def test_the_window_starts_natively_captioned_zelpa_with_its_app_id_and_its_size(zelpa):
    view = shown(zelpa.compositor, zelpa.process.pid, "Zelpa")
    window, = zelpa.compositor.toplevels()
    assert (view.title, view.app_id, view.size) == ("Zelpa", "zelpa", SIZE)
    assert (window.title, window.app_id, window.geometry[2:]) == ("Zelpa", "zelpa", SIZE)
    assert window.parent is None


def test_the_error_box_belongs_to_the_window_and_has_only_ok_and_a_fixed_size(zelpa):
    shown(zelpa.compositor, zelpa.process.pid, "Zelpa")
    assert not has_state(zelpa.form, accessibility().STATE_ACTIVE)
    zelpa.control(accessibility().ROLE_TEXT).queryEditableText().setTextContents("x")
    zelpa.press(zelpa.control(accessibility().ROLE_PUSH_BUTTON))
    box = wait_until(zelpa.box, "the error box on the bus")
    view = shown(zelpa.compositor, zelpa.process.pid, BOX_CAPTION)
    window, box_window = zelpa.compositor.toplevels()

    buttons = [button.name for button in descendants(box)
               if button.getRole() == accessibility().ROLE_PUSH_BUTTON]
    texts = [label.name for label in descendants(box)
             if label.getRole() == accessibility().ROLE_LABEL and label.name]
    assert (buttons, texts) == (["OK"], [ERROR])
    assert box_window.title == BOX_CAPTION
    assert box_window.parent is window
    # Only limits the compositor can meet, from the first on: Qt's own decorations lie inside the
    # window's geometry, and Qt 6.4 would give the size inside them.
    assert set(box_window.limits) <= {(0, 0), box_window.geometry[2:]}, box_window.limits
    assert box_window.geometry[2:] == view.size

    zelpa.press(next(button for button in descendants(box)
                     if button.getRole() == accessibility().ROLE_PUSH_BUTTON))
    wait_until(lambda: [view.title for view in zelpa.compositor.views()] == ["Zelpa"],
               "the error box to close")
