"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. This file: the error box's frame as the window manager is asked for it, the
bell it rings as it appears, heard from the X server, and its message selected as a desktop's
read-only text is.
"""

import re

import pytest

from desktop.pages import extents, wait_until
from steps import count


# The bits of the Motif hints (_MOTIF_WM_HINTS: flags, functions, decorations) that offer a
# minimise, maximise or close button.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


def xprop(session, window, name):
    """What xprop tells of a property of a window, after its " = " (or ":" for size hints)."""
    shown = session.run("xprop", "-id", str(window), name) or ""
    return re.split(r" = |:\n", shown, maxsplit=1)[-1]


def test_the_error_box_has_a_fixed_frame_with_a_close_button_only(session, zelpa):
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    allowed = xprop(session, box.window, "_NET_WM_ALLOWED_ACTIONS").strip().split(", ")
    _, functions, decorations, *_ = (int(value, 16) for value in
                                     xprop(session, box.window, "_MOTIF_WM_HINTS").split(", "))
    sizes = dict(re.findall(r"program specified (minimum|maximum) size: (\d+ by \d+)",
                            xprop(session, box.window, "WM_NORMAL_HINTS")))
    box.press_ok()
    # openbox keeps its own minimise button on every dialog, whatever the hints ask for.
    assert {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"} <= set(allowed), allowed
    assert not {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                "_NET_WM_ACTION_RESIZE"} & set(allowed), allowed
    assert functions & MWM_FUNC_CLOSE, hex(functions)
    assert not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), hex(functions)
    assert not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), hex(decorations)
    assert "minimum" in sizes and sizes["minimum"] == sizes.get("maximum"), sizes


class Bells:
    """The bells that the X server rings, as its keyboard extension reports them
    (XkbBellNotify), heard by xkbevd, which notes each in a file."""

    def __init__(self, session, folder):
        self._heard = folder / "bells.txt"
        self._heard.write_text("")
        config = folder / "xkbevd.cf"
        config.write_text(f'Bell() shell "echo bell >> {self._heard}"\n')
        self._session = session
        self._listener = session.start(["xkbevd", "-cfg", str(config)], "xkbevd.log")
        # A bell of the test's own shows that the listener hears them.
        wait_until(self._hears_a_probe, "xkbevd to hear a probe bell")

    def stop(self):
        self._session.stop(self._listener)

    def count(self):
        return len(self._heard.read_text().splitlines())

    def _hears_a_probe(self):
        before = self.count()
        self._session.run("xkbbell")
        try:
            return wait_until(lambda: self.count() > before, "the probe bell", 1.0)
        except TimeoutError:
            return False


@pytest.fixture
def bells(session, output):
    listening = Bells(session, output)
    yield listening
    listening.stop()


def test_the_error_box_rings_the_bell_once_as_it_appears_and_a_count_does_not(zelpa, bells):
    count(zelpa, "100", "292", zelpa.press_count)
    heard = bells.count()
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    wait_until(lambda: bells.count() > heard, "the bell of the error box")
    box.press_ok()
    count(zelpa, "1000", "801451", zelpa.press_count)
    assert bells.count() == heard + 1


def test_the_error_box_message_is_selected_as_desktop_text_is(session, zelpa):
    """A double-click takes a word and the keys move the caret and select, each selection the
    X server's PRIMARY; the message's menu offers Copy and Select All, and its Escape closes
    the menu, not the box."""
    message = "'abc' is not a valid integer value."
    zelpa.enter_amount("abc")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()

    def primary():
        return session.run("xclip", "-out", "-selection", "primary")

    left, top, width, height = extents(box.message())
    # Within the last word, "value", left of its full stop.
    zelpa.desktop.double_click(left + width - 8, top + height // 2)
    assert wait_until(lambda: primary() == "value", "the word in PRIMARY")
    zelpa.desktop.key("Home")
    zelpa.desktop.key("shift+End")
    assert wait_until(lambda: primary() == message, "the line in PRIMARY")

    menu = zelpa.open_context_menu(box.message())
    items = menu.items()
    menu.close()
    assert items == ["Copy", "Select All"]
    assert box.shown()
    box.press_ok()


def test_the_error_box_opens_centred_on_the_screen_wherever_the_window_stands(zelpa):
    """As Windows' message box does; the window manager's frame counted, as it frames the
    window."""
    centred = zelpa.frame_geometry()
    zelpa.desktop.move(zelpa.window, 0, 0)
    wait_until(lambda: zelpa.frame_geometry()[0] < centred[0] // 2, "the window moved left")
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    left, top, width, height = zelpa.desktop.frame_geometry(box.window)
    screen_width, screen_height = zelpa.desktop.screen_size()
    box.press_ok()
    off_centre = (2 * left + width - screen_width, 2 * top + height - screen_height)
    assert max(map(abs, off_centre)) <= 2, (left, top, width, height)
