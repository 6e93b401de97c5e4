"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots go to the output folder
(tests/conftest.py). This file: the count and the time selected with the mouse and copied.
"""

import pytest

from desktop.pages import extents
from steps import count, eventually


def copy_with_ctrl_c(zelpa, _label):
    zelpa.desktop.key("ctrl+c")


def copy_with_the_context_menu(zelpa, label):
    zelpa.open_context_menu(label).choose("Copy")


@pytest.mark.parametrize("copy", [copy_with_ctrl_c, copy_with_the_context_menu])
@pytest.mark.parametrize("find", ["count_label", "time_label"])
def test_the_count_and_the_time_are_selected_with_the_mouse_and_copied(zelpa, find, copy):
    count(zelpa, "1000", "801451", zelpa.press_count)
    shown = (zelpa.count_text(), zelpa.time_text())
    label = getattr(zelpa, find)()
    assert zelpa.desktop.clipboard() != label.name
    left, top, width, height = extents(label)
    middle = top + height // 2
    zelpa.desktop.drag((left, middle), (left + width, middle))
    copy(zelpa, label)
    assert eventually(zelpa.desktop.clipboard, label.name) == label.name
    assert (zelpa.count_text(), zelpa.time_text()) == shown
