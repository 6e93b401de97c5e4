"""What the end-to-end tests of the window do and check, over the page objects of pages.py."""

import sys

from desktop.pages import describe, descendants, wait_until
from desktop.xsession import accessibility

ERROR = " is not a valid integer value."


def eventually(read, expected):
    """What read() gives once it gives the expected value, or at the time-out if it never
    does: for what settles a moment after it is asked for, such as focus and geometry."""
    seen = []

    def matches():
        seen.append(read())
        return seen[-1] == expected

    try:
        wait_until(matches, f"{expected!r}")
    except TimeoutError:
        pass
    return seen[-1]


def assert_focus_moves_to(zelpa, control):
    expected = describe(control)
    assert eventually(zelpa.focus, expected) == expected


def assert_shows(zelpa, count, time):
    assert (zelpa.count_text(), zelpa.time_text()) == (count, time)


def count(zelpa, amount, expected, press):
    """Enters the amount, starts the count with press() and waits for the count shown."""
    assert zelpa.count_text() != expected, "a new count must change the label"
    zelpa.enter_amount(amount)
    press()
    zelpa.wait_for_count(expected)


def spoken(label):
    """What a screen reader says for a label: the labels it is labelled by, then its own text."""
    relation = accessibility().RELATION_LABELLED_BY
    captions = [relations.getTarget(index).name for relations in label.getRelationSet()
                if relations.getRelationType() == relation
                for index in range(relations.getNTargets())]
    return " ".join([*captions, label.name])


def scroll_bars(zelpa):
    """The scroll bars of the main window that the accessibility bus shows."""
    return [control for control in descendants(zelpa.accessible())
            if control.getRole() == accessibility().ROLE_SCROLL_BAR]


def keep(screenshot):
    print(f"screenshot: {screenshot}", file=sys.stderr)
