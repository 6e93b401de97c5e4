"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots go to the output folder
(tests/conftest.py). This file: counts with either method, of an amount typed or dropped from
another program, and the error box of an invalid amount.
"""

import pytest

from desktop.dragsource import drop_text
from desktop.pages import ELAPSED_TIME, centre
from steps import ERROR, assert_focus_moves_to, count, keep


@pytest.mark.parametrize("picks, amount, expected", [
    ([], "1000", "801451"),
    (["hrubá sílá"], "100", "292"),
    (["hrubá sílá", "optimalizace"], "2000", "11712101"),
], ids=["selected at start", "hruba sila", "optimalizace after hruba sila"])
def test_counts_with_the_method_picked_last(zelpa, output, picks, amount, expected):
    for method in picks:
        zelpa.pick(method)
    count(zelpa, amount, expected, zelpa.press_count)
    assert ELAPSED_TIME.fullmatch(zelpa.time_text())
    if not picks:
        keep(zelpa.screenshot(output / "window.png"))


@pytest.mark.parametrize("text", ["", "abc", "<b>x</b>"], ids=["empty", "abc", "markup"])
def test_an_invalid_amount_shows_the_error_box_and_after_ok_the_window_counts_again(zelpa,
                                                                                    output,
                                                                                    text):
    zelpa.enter_amount(text)
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    seen = (box.caption(), box.text(), box.buttons())
    behind = (zelpa.count_text(), zelpa.time_text())
    if text == "abc":
        keep(box.screenshot(output / "error-box.png"))
    box.press_ok()
    # The box bears the title taken from the name of the executable, zelpa.
    assert seen == ("zelpa", f"'{text}'{ERROR}", ["OK"])
    assert behind == ("0", "pracuji...")
    assert_focus_moves_to(zelpa, zelpa.button())
    count(zelpa, "100", "292", zelpa.press_count)


@pytest.mark.parametrize("text, actions", [
    ("250\r\n", ["XdndActionCopy"]),
    ("250\r\n100\r\n", ["XdndActionMove", "XdndActionCopy"]),
], ids=["a cell with CR LF, copied", "a column of cells, moved"])
def test_a_text_dropped_from_another_program_counts_its_first_line(zelpa, text, actions):
    """The field takes the first line of the dropped text, as a copy, so that a source that
    asked to move it keeps its lines; the count is that of 250."""
    zelpa.enter_amount("")
    taken = drop_text(zelpa.window, centre(zelpa.amount_field()), text, actions)
    assert (taken, zelpa.amount()) == ("XdndActionCopy", "250")
    zelpa.press_count()
    zelpa.wait_for_count("5126")
