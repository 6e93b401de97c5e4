"""What a person at Zelpa's screen sees and does, for the tests that drive the real program on
a desktop of xsession: the screen (Desktop), the program's window (Zelpa) and its error box
(ErrorBox). Keys and clicks go through xdotool; what the window shows is read over the
accessibility bus.
"""

import re
from pathlib import Path

from gi.repository import GLib

from .xsession import START_TIMEOUT, accessibility, wait_until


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

    def icon_sizes(self, window):
        """The sizes of the images of a window's icon, as (width, height)."""
        shown = self._session.run("xprop", "-id", str(window), "_NET_WM_ICON") or ""
        return [(int(width), int(height))
                for width, height in re.findall(r"Icon \((\d+) x (\d+)\)", shown)]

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

    def click(self, x, y, button=1):
        """Clicks at (x, y): button 1 is the left one, 3 the right one."""
        self._session.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def double_click(self, x, y):
        """Clicks twice at (x, y) with the left button, as quickly as a person does."""
        self._session.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2",
                          "--delay", "50", "1")

    def wheel(self, x, y, button, holding=None):
        """Turns the mouse wheel a notch over (x, y), holding a key such as shift if one is
        given: button 4 turns it away from the user, 5 towards, 6 and 7 tilt it left and
        right."""
        held = ["keydown", holding] if holding else []
        released = ["keyup", holding] if holding else []
        self._session.run("xdotool", *held, "mousemove", str(x), str(y), "click", str(button),
                          *released)

    def drag(self, start, end):
        """Drags the mouse with the left button held from the point start to the point end."""
        self._session.run("xdotool", "mousemove", *map(str, start), "mousedown", "1",
                          "mousemove", *map(str, end), "mouseup", "1")

    def move(self, window, left, top):
        """Asks the window manager to put a window's frame at (left, top)."""
        self._session.run("xdotool", "windowmove", str(window), str(left), str(top))

    def resize(self, window, width, height):
        """Asks the window manager to give a window that size, frame left aside."""
        self._session.run("xdotool", "windowsize", str(window), str(width), str(height))

    def clipboard(self):
        """The text on the clipboard, or None when nothing is on it."""
        return self._session.run("xclip", "-out", "-selection", "clipboard")

    def screenshot(self, geometry, path):
        """Saves what the screen shows within (left, top, width, height) as a PNG, once two
        captures in a row agree (a repaint may still be on its way)."""
        left, top, width, height = geometry
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        crop = f"{width}x{height}+{left}+{top}"
        self.picture(geometry)
        # Without the date chunks, the same pixels give the same file.
        self._session.run("import", "-window", "root", "-crop", crop, "+repage", "-strip",
                          "-define", "png:exclude-chunks=date,time", str(path))
        return path

    def picture(self, geometry):
        """What the screen shows within (left, top, width, height), once two captures in a row
        agree (a repaint may still be on its way)."""
        left, top, width, height = geometry
        crop = f"{width}x{height}+{left}+{top}"

        def capture():
            return self._session.run("import", "-window", "root", "-crop", crop, "+repage",
                                     "-depth", "8", "rgb:-", text=False)

        captures = [capture()]

        def settled():
            captures.append(capture())
            return captures[-2] == captures[-1]

        wait_until(settled, "the screen to settle")
        return Picture(geometry, captures[-1])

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


class Picture:
    """Pixels of the screen within (left, top, width, height), read by their place on the
    screen as (red, green, blue)."""

    def __init__(self, geometry, rgb):
        self.left, self.top, self.width, self.height = geometry
        self._rgb = rgb

    def pixel(self, x, y):
        at = 3 * ((y - self.top) * self.width + (x - self.left))
        return tuple(self._rgb[at:at + 3])

    def rows(self):
        """Every pixel, as rows from top to bottom."""
        return [[self.pixel(x, y) for x in range(self.left, self.left + self.width)]
                for y in range(self.top, self.top + self.height)]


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


class ShownMenus:
    """The menus that the accessibility bus announces shown. Qt puts no menu among a program's
    windows there, so a screen reader learns of one by this event; and Qt sends the event only
    to a bus that it knows has a listener for it, so this one listens before the program
    starts."""

    EVENT = "object:state-changed:showing"

    def __init__(self):
        self._shown = []
        self._listener = accessibility().Atspi.EventListener.new(self._heard)
        self._listener.register(self.EVENT)

    def stop(self):
        self._listener.deregister(self.EVENT)

    def forget(self):
        """Leaves out every menu announced so far."""
        self._delivered().clear()

    def first(self):
        """The first menu announced since forget(), or None."""
        role = accessibility().ROLE_POPUP_MENU
        return next((shown for shown in self._delivered() if shown.getRole() == role), None)

    def _heard(self, event):
        if event.detail1:
            self._shown.append(event.source)

    def _delivered(self):
        # The events that have come in reach the listener from the main loop's queue.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self._shown


class Zelpa:
    """The program running in a session, seen as a person sees it: the main window, its
    controls found by what they show, and the error box while one is open."""

    def __init__(self, session, executable, log_name="zelpa.log", arguments=(), environment=None):
        self.desktop = Desktop(session)
        self._session = session
        self.menus = ShownMenus()
        self._process = session.start([str(executable), *arguments], log_name, environment)
        self.window = wait_until(self._shown_window, "the window of Zelpa", START_TIMEOUT)
        self._form = wait_until(self._find_form, "the window of Zelpa on the accessibility bus",
                                START_TIMEOUT)

    def stop(self):
        """Ends the program if it still runs."""
        self.menus.stop()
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

    def accessible(self):
        """The main window on the accessibility bus."""
        return self._form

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

    def count_label(self):
        """The label that stands under "Možností:"."""
        return self._label_next_to("Možností:", below=True)

    def time_label(self):
        """The label that stands to the right of "spočínáno za čas:"."""
        return self._label_next_to("spočínáno za čas:", below=False)

    def count_text(self):
        return self.count_label().name

    def time_text(self):
        return self.time_label().name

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

    def open_context_menu(self, control):
        """Right-clicks the middle of a control and returns the menu that opens."""
        return ContextMenu(self, control)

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

    def _find_form(self):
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
                   key=lambda label: extents(label)[0] + extents(label)[1])


class ContextMenu:
    """A context menu of the program, while it is open; found, as a screen reader finds it, by
    the event that announces it shown (ShownMenus), and on the screen as the one window of the
    program that was not there before it."""

    def __init__(self, zelpa, control):
        self._zelpa = zelpa
        self._before = set(zelpa.desktop.visible_windows(zelpa.pid))
        zelpa.menus.forget()
        zelpa.desktop.click(*centre(control), button=3)
        self._menu = wait_until(zelpa.menus.first, "a context menu on the accessibility bus")
        wait_until(self._window, "the context menu on the screen")

    def items(self):
        """The texts of its items, without the shortcuts beside them; separators left out."""
        return [text for text in map(self._text, self._menu) if text]

    def item_without_shortcut(self):
        """The first item that shows no shortcut beside its text."""
        return next(item for item in self._menu if item.name and "\t" not in item.name)

    def choose(self, text):
        """Clicks the item with that text, which closes the menu."""
        self._zelpa.desktop.click(*centre(next(item for item in self._menu
                                               if self._text(item) == text)))
        self._wait_until_closed()

    def close(self):
        self._zelpa.desktop.key("Escape")
        self._wait_until_closed()

    @staticmethod
    def _text(item):
        return item.name.partition("\t")[0]

    def _window(self):
        shown = set(self._zelpa.desktop.visible_windows(self._zelpa.pid)) - self._before
        return next(iter(shown), None)

    def _wait_until_closed(self):
        wait_until(lambda: self._window() is None, "the context menu to close")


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

    def message(self):
        """The label that shows the message."""
        return next(label for label in descendants(self._box)
                    if label.getRole() == accessibility().ROLE_LABEL and label.name)

    def shown(self):
        """Whether the box is still open."""
        return self.window in self._zelpa.desktop.visible_windows(self._zelpa.pid)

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
