"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots go to the output folder
(tests/conftest.py). This file: the window as it opens, its title, its end by Alt+F4 and what a
screen reader hears of it.
"""

import re
import shutil

import pytest

from desktop.pages import describe, extents, has_state, wait_until
from steps import ERROR, assert_focus_moves_to, assert_shows, count, eventually, scroll_bars, \
    spoken
from desktop.xsession import accessibility

# The screen that tests/CMakeLists.txt gives this test.
SCREEN = (800, 600)
# The outer size of the window, centred on the screen above: ((800 - 392) / 2, (600 - 102) / 2).
FRAME = (204, 249, 392, 102)


def test_opens_captioned_zelpa_392_by_102_centred_with_the_focus_in_the_amount(zelpa):
    assert zelpa.desktop.screen_size() == SCREEN
    assert zelpa.caption() == "Zelpa"
    assert eventually(zelpa.frame_geometry, FRAME) == FRAME
    assert_focus_moves_to(zelpa, zelpa.amount_field())
    assert zelpa.amount() == ""
    assert zelpa.selected_method() == "optimalizace"
    assert_shows(zelpa, "0", "")


def test_the_window_bears_the_program_icon_of_32_by_32(zelpa):
    assert (32, 32) in zelpa.desktop.icon_sizes(zelpa.window)


@pytest.fixture
def penize(executable, output):
    """A copy of the program named PENIZE.e2e.bin."""
    copy = output / "PENIZE.e2e.bin"
    shutil.copy2(executable, copy)
    yield copy
    copy.unlink()


def test_the_error_box_and_the_task_bar_bear_the_title_taken_from_the_executable(
        start_zelpa, penize):
    # Everything from the first full stop on is dropped, the rest after the first letter
    # goes to lower case; the window's own caption stays "Zelpa".
    zelpa = start_zelpa(penize)
    assert zelpa.caption() == "Zelpa"
    # A task bar names the application by its class and the window's icon name.
    names = [zelpa.desktop.text_property(zelpa.window, atom)[-1:]
             for atom in ("WM_CLASS", "_NET_WM_ICON_NAME")]
    assert names == [["Penize"], ["Penize"]]
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    assert (box.caption(), box.text()) == ("Penize", f"'x'{ERROR}")
    box.press_ok()


def test_alt_f4_ends_the_program_with_exit_code_0(zelpa):
    assert zelpa.close_with_alt_f4() == 0


def test_a_screen_reader_hears_the_window_the_amount_field_and_the_labelled_results(zelpa):
    assert (zelpa.accessible().getRole(), zelpa.accessible().name) == (
        accessibility().ROLE_FRAME, "Zelpa")
    assert describe(zelpa.amount_field()) == "text 'Částka'"
    assert (spoken(zelpa.count_label()), spoken(zelpa.time_label())) == (
        "Možností: 0", "spočínáno za čas: ")
    count(zelpa, "1000", "801451", zelpa.press_count)
    assert spoken(zelpa.count_label()) == "Možností: 801451"
    assert re.fullmatch(r"spočínáno za čas: \d+:\d+:\d+:\d+", spoken(zelpa.time_label()))


def test_the_scroll_bars_are_on_the_accessibility_bus_only_while_they_are_shown(zelpa):
    assert scroll_bars(zelpa) == []
    _, _, width, height = extents(zelpa.accessible())
    zelpa.desktop.resize(zelpa.window, 150, 30)
    shown = wait_until(lambda: len(scroll_bars(zelpa)) == 2 and scroll_bars(zelpa),
                       "two scroll bars on the accessibility bus")
    assert all(has_state(bar, accessibility().STATE_SHOWING) for bar in shown)
    zelpa.desktop.resize(zelpa.window, width, height)
    wait_until(lambda: scroll_bars(zelpa) == [], "the scroll bars to leave the bus")
