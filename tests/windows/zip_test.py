"""The zip for Windows users end to end: its own Zelpa.exe under Wine, on a virtual X server with
a window manager, used as a person would. xdotool types and presses keys, the window manager
tells which windows are shown, and what they show is read off screenshots with tesseract, since
no accessibility bridge reaches into Wine. Screenshots go to the output folder."""

import re
import shutil
import subprocess
from pathlib import Path

import pytest

from desktop import xsession
from desktop.pages import Desktop
from desktop.winesession import START_TIMEOUT
from desktop.xsession import wait_until
from windowrects import window_rects


def read_text(image):
    """The words tesseract reads in a screenshot, one space between each. It reads the window's
    8-point text poorly at its own size, so the picture is scaled up three times in grey first,
    and taken as scattered text, as the labels of a window are."""
    scaled = image.with_name(f"{image.stem}-x3.png")
    subprocess.run(["convert", str(image), "-resize", "300%", "-colorspace", "Gray", str(scaled)],
                   check=True)
    text = subprocess.run(["tesseract", str(scaled), "stdout", "--psm", "11"],
                          capture_output=True, text=True, check=True).stdout
    return " ".join(text.split())


def window_icon(session, window):
    """The 32 x 32 image of the window's icon as Wine gives it to the X window (_NET_WM_ICON):
    its pixels as ARGB, row by row, each fully transparent one as 0."""
    shown = session.run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON") or ""
    values = [int(value) for value in shown.partition("=")[2].split(",") if value.strip()]
    while values:
        width, height, values = values[0], values[1], values[2:]
        if (width, height) == (32, 32):
            return opaque_or_0(values[:width * height])
        values = values[width * height:]
    return None


def icon_file_image(path):
    """The one image of an icon file, like window_icon()."""
    rgba = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return opaque_or_0([alpha << 24 | red << 16 | green << 8 | blue
                        for red, green, blue, alpha in zip(*[iter(rgba)] * 4)])


def opaque_or_0(pixels):
    return [pixel if pixel >> 24 else 0 for pixel in pixels]


def window_states(session, window):
    """The states the window manager gives a window (_NET_WM_STATE_MAXIMIZED_VERT...)."""
    return set(re.findall(r"_NET_WM_STATE_\w+",
                          session.run("xprop", "-id", str(window), "_NET_WM_STATE") or ""))


class ZelpaUnderWine:
    """Zelpa.exe started under Wine, and its windows as the window manager shows them."""

    def __init__(self, session, exe, log_name, launch=(), environment=None):
        """`launch` is what starts Zelpa.exe, such as showlaunch.exe with a show command;
        `environment` what the session's environment gains for it."""
        self.session = session
        self.desktop = Desktop(session)
        # Wine names the class of a program's windows after its file.
        self.classname = Path(exe).name.lower()
        self.process, self.window = session.wine_started(
            [*launch, exe], log_name, self.main_window, "the window of Zelpa.exe", START_TIMEOUT,
            environment)
        assert self.window, (f"{exe} ended with exit code {self.process.returncode} before its "
                             f"window was shown; see {log_name}")

    def main_window(self):
        """The window captioned "Zelpa", shown or not: Wine gives the program's hidden window of
        its input method the program's class too."""
        found = self.session.run("xdotool", "search", "--classname", self.classname) or ""
        return next((int(window) for window in found.split()
                     if self.desktop.caption(window) == "Zelpa"), None)

    def shown_windows(self):
        """The shown top-level windows of the program, oldest first."""
        found = self.session.run("xdotool", "search", "--onlyvisible", "--classname",
                                 self.classname)
        return sorted(int(window) for window in found.split()) if found else []

    def activate(self):
        """Brings the main window to the front, with the keyboard."""
        self.session.run("xdotool", "windowactivate", "--sync", str(self.window))
        self.wait_for_keyboard(self.window)

    def wait_for_keyboard(self, window):
        """Waits until the window has the keyboard focus. The window manager marks a window
        active as it offers Wine the focus (WM_TAKE_FOCUS), and a key pressed before Wine has
        taken it goes to the window that had it."""
        wait_until(lambda: self.session.run("xdotool", "getwindowfocus") == f"{window}\n",
                   "the window to have the keyboard focus")

    def count(self, amount):
        """Types the amount into the field that has the focus at start, then presses the button
        with the keyboard, where the tab order leads."""
        self.activate()
        if amount:
            self.desktop.type(amount)
        self.desktop.key("Tab")
        self.desktop.key("space")

    def error_box(self, output):
        """Presses the button with the field empty, and returns the error box that comes up."""
        self.count("")
        return wait_until(lambda: next((window for window in self.shown_windows()
                                        if window != self.window), None),
                          lambda: f"the error box; the screen then: {self.screen(output)}")

    def screen(self, output):
        """A screenshot of the whole screen in the output folder, for a failure's report."""
        width, height = self.desktop.screen_size()
        return self.desktop.screenshot((0, 0, width, height), output / "screen.png")

    def read(self, window, path):
        return read_text(self.desktop.screenshot(self.desktop.frame_geometry(window), path))


@pytest.fixture
def zelpa(session, executable, request):
    started = ZelpaUnderWine(session, executable, f"{request.node.name}.log")
    yield started
    session.stop(started.process)


def test_window_is_captioned_zelpa_and_its_task_bar_entry_bears_the_title_zelpa(zelpa):
    assert zelpa.desktop.caption(zelpa.window) == "Zelpa"
    # What a task bar on X shows for the window; the title derived from Zelpa.exe.
    assert zelpa.desktop.text_property(zelpa.window, "WM_ICON_NAME") == ["Zelpa"]


def test_window_is_392_by_102_centred_on_the_desktop_as_windows_reports_it(
        zelpa, pytestconfig, output):
    # As Windows counts them, not as the X window manager frames Wine's window.
    shown = window_rects(zelpa.session, pytestconfig.getoption("windowprobe"), "Zelpa",
                         output / "logs" / "windowprobe.log")
    assert shown.desktop == (0, 0, 800, 600)
    assert shown.outer == shown.centred(392, 102)
    assert shown.client == shown.client_within_frame()


def test_window_shows_the_icon_mainicon(zelpa, pytestconfig):
    expected = icon_file_image(pytestconfig.getoption("icon"))
    wait_until(lambda: window_icon(zelpa.session, zelpa.window) == expected,
               "the window's 32 x 32 icon to be MAINICON's image")


def test_1000_counts_801451_on_the_screen(zelpa, output):
    zelpa.count("1000")
    shot = output / "count-1000.png"
    wait_until(lambda: "801451" in zelpa.read(zelpa.window, shot),
               lambda: f"801451 in the window; tesseract read {read_text(shot)!r}")


def test_empty_amount_brings_up_the_error_box_captioned_zelpa(zelpa, output):
    box = zelpa.error_box(output)
    assert zelpa.desktop.caption(box) == "Zelpa"
    # The box may be shown a moment before it is painted: read it until its text is there.
    shot = output / "error-box.png"
    wait_until(lambda: "is not a valid integer value." in zelpa.read(box, shot),
               lambda: f"the box's text; tesseract read {read_text(shot)!r}")
    zelpa.wait_for_keyboard(box)
    zelpa.desktop.key("Return")
    wait_until(lambda: zelpa.shown_windows() == [zelpa.window], "the error box to close")


def test_a_renamed_exe_titles_its_error_box_by_its_name_and_its_task_bar_entry_by_the_caption(
        session, executable, tmp_path, output, request):
    # On Windows the task-bar entry is the window's own, and reads its caption (README).
    renamed = tmp_path / "KALKULACKA.Final.exe"
    shutil.copy(executable, renamed)
    zelpa = ZelpaUnderWine(session, renamed, f"{request.node.name}.log")
    try:
        assert zelpa.desktop.text_property(zelpa.window, "WM_ICON_NAME") == ["Zelpa"]
        assert zelpa.desktop.caption(zelpa.error_box(output)) == "Kalkulacka"
    finally:
        session.stop(zelpa.process)


def test_closing_the_window_ends_the_process_with_exit_code_0(zelpa):
    zelpa.activate()
    zelpa.desktop.key("alt+F4")
    assert zelpa.process.wait(timeout=xsession.STEP_TIMEOUT) == 0


# The show commands of a shortcut set to run maximised (SW_SHOWMAXIMIZED) or minimised
# (SW_SHOWMINNOACTIVE), and the one of Wine's start /min (SW_SHOWMINIMIZED).
@pytest.mark.parametrize("show, states", [
    (3, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}),
    (7, {"_NET_WM_STATE_HIDDEN"}),
    (2, {"_NET_WM_STATE_HIDDEN"}),
], ids=["maximised", "minimised without activation", "minimised"])
def test_a_start_asking_for_a_maximised_or_minimised_window_opens_it_so_and_restores_it_centred(
        session, executable, pytestconfig, request, output, show, states):
    launch = [pytestconfig.getoption("showlaunch"), show]
    zelpa = ZelpaUnderWine(session, executable, f"{request.node.name}.log", launch)
    try:
        def given():
            return window_states(session, zelpa.window)

        wait_until(lambda: states <= given(), lambda: f"{sorted(states)} among {sorted(given())}")
        # Restored, it stands where a normal start puts it.
        restored = window_rects(session, pytestconfig.getoption("windowprobe"), "Zelpa",
                                output / "logs" / f"{request.node.name}-windowprobe.log",
                                restore=True)
        assert restored.outer == restored.centred(392, 102)
        session.run("wmctrl", "-i", "-c", str(zelpa.window))
        assert zelpa.process.wait(timeout=xsession.STEP_TIMEOUT) == 0
    finally:
        session.stop(zelpa.process)


# Qt's texts in the field's context menu, as tesseract reads them (it knows no Czech letters, so
# only words without them).
@pytest.mark.parametrize("language, words", [
    ("czech", ["Vyjmout", "Vybrat"]),
    ("english", ["Cut", "Paste", "Select All"]),
], ids=["Czech", "English"])
def test_the_field_menu_speaks_the_language_of_windows_with_zelpa_exe_alone_in_its_folder(
        session, executable, windows_language, tmp_path, output, request, language, words):
    alone = tmp_path / "Zelpa.exe"
    shutil.copy(executable, alone)
    zelpa = ZelpaUnderWine(session, alone, f"{request.node.name}.log",
                           environment=windows_language[language])
    try:
        zelpa.activate()
        zelpa.desktop.key("shift+F10")
        menu = wait_until(lambda: next((window for window in zelpa.shown_windows()
                                        if window != zelpa.window), None), "the field's menu")
        shot = output / f"field-menu-{language}.png"
        wait_until(lambda: all(word in zelpa.read(menu, shot) for word in words),
                   lambda: f"{words} in the menu; tesseract read {read_text(shot)!r}")
    finally:
        session.stop(zelpa.process)
