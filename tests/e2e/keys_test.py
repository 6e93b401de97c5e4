"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots go to the output folder
(tests/conftest.py). This file: the keys that start a count and those that start nothing, and the
way Tab moves through the window.
"""

import pytest

from desktop.pages import wait_until
from steps import assert_focus_moves_to, assert_shows, count


def test_enter_in_the_amount_and_escape_start_nothing(zelpa):
    zelpa.enter_amount("100")
    # Each key is followed by one whose effect shows, so the first has been handled by
    # the time the second is seen.
    zelpa.desktop.key("Return")
    zelpa.desktop.type("5")
    wait_until(lambda: zelpa.amount() == "1005", "the amount 1005")
    zelpa.desktop.key("Escape")
    zelpa.desktop.type("0")
    wait_until(lambda: zelpa.amount() == "10050", "the amount 10050")
    zelpa.desktop.key("Tab")
    assert_focus_moves_to(zelpa, zelpa.button())
    zelpa.desktop.key("Escape")
    zelpa.desktop.key("Tab")
    assert_focus_moves_to(zelpa, zelpa.method("optimalizace"))
    assert_shows(zelpa, "0", "")
    assert zelpa.running()
    assert zelpa.desktop.visible_windows(zelpa.pid) == [zelpa.window]


@pytest.mark.parametrize("key, amount, expected", [
    ("Return", "100", "292"), ("KP_Enter", "1000", "801451"), ("space", "5", "2"),
])
def test_enter_and_space_on_the_focused_button_count(zelpa, key, amount, expected):
    def press():
        zelpa.desktop.key("Tab")
        assert_focus_moves_to(zelpa, zelpa.button())
        zelpa.desktop.key(key)

    count(zelpa, amount, expected, press)


@pytest.mark.parametrize("method", ["optimalizace", "hrubá sílá"],
                         ids=["optimalizace", "hruba sila"])
def test_tab_goes_from_the_amount_to_the_button_to_the_selected_method_and_back(zelpa, method):
    zelpa.pick(method)
    zelpa.enter_amount("")
    assert_focus_moves_to(zelpa, zelpa.amount_field())
    for control in [zelpa.button(), zelpa.method(method), zelpa.amount_field()]:
        zelpa.desktop.key("Tab")
        assert_focus_moves_to(zelpa, control)
