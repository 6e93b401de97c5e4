"""Zelpa end to end in a window made smaller than its controls: the real program on a virtual X
server with openbox, scrolled with the mouse wheel as a person turns it (xdotool) and by Tab
onto a control out of sight. The accessibility bus tells where the controls stand.
"""

from desktop.pages import describe, extents, wait_until

# The client area that the test leaves the window: smaller than the controls (318 x 61, as far
# as "Možností:" reaches and the labels' line goes down), so both scroll bars (16 px) show and
# 184 x 34 of it stays in sight.
CLIENT = (200, 50)
VISIBLE = (184, 34)
# Where the amount field stands in the client area, as designed.
AMOUNT_FIELD = (8, 16)
# Where the wheel is turned, in the client area: over the method group or the window itself,
# however far the controls are scrolled.
WHEEL_AT = (90, 25)


def scrolled(zelpa):
    """How far the controls are scrolled, left and up: the amount field's shift from where it
    was designed."""
    form_left, form_top = extents(zelpa.accessible())[:2]
    left, top = extents(zelpa.amount_field())[:2]
    return AMOUNT_FIELD[0] - (left - form_left), AMOUNT_FIELD[1] - (top - form_top)


def wait_for_scrolled(zelpa, expected):
    wait_until(lambda: scrolled(zelpa) == expected,
               lambda: f"the controls scrolled by {expected}, not {scrolled(zelpa)}")


def test_the_wheel_scrolls_and_tab_brings_the_button_into_view(zelpa):
    zelpa.desktop.resize(zelpa.window, *CLIENT)
    wait_until(lambda: extents(zelpa.accessible())[2:] == CLIENT, "the smaller window")
    # A notch moves the controls three steps of 8 px, as far as there is to scroll.
    turns = [
        # (xdotool's button, the key held, how far the controls are scrolled then)
        (5, None, (0, 24)),
        (5, None, (0, 27)),
        (4, None, (0, 3)),
        (4, None, (0, 0)),
        (5, "shift", (24, 0)),
        (7, None, (48, 0)),
        (6, None, (24, 0)),
    ]
    form_left, form_top = extents(zelpa.accessible())[:2]
    for button, holding, expected in turns:
        zelpa.desktop.wheel(form_left + WHEEL_AT[0], form_top + WHEEL_AT[1], button, holding)
        wait_for_scrolled(zelpa, expected)

    # The button, 184 to 259 across and 14 to 39 down, comes into sight by the least scrolling.
    zelpa.desktop.key("Tab")
    wait_until(lambda: zelpa.focus() == describe(zelpa.button()), "the focus on the button")
    wait_for_scrolled(zelpa, (259 - VISIBLE[0], 39 - VISIBLE[1]))
