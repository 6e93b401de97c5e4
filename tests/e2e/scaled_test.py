"""Zelpa end to end at the scales the window supports: the real program on a virtual X server
with openbox, scaled by Qt (QT_SCALE_FACTOR) or by the desktop's resolution (Xft.dpi). The
window manager tells the outer size of the window, the accessibility bus where the method items
stand.
"""

import pytest

from desktop.pages import extents, wait_until

# The height of a method item's indicator, in device-independent pixels, the unit in which Qt
# tells the accessibility bus where controls stand, whatever the scale.
INDICATOR = 12

SCALES = [
    # (the program's environment, Xft.dpi or None, the outer size in device pixels)
    pytest.param({}, None, (392, 102), id="unscaled"),
    pytest.param({"QT_SCALE_FACTOR": "1.5"}, None, (588, 153), id="QT_SCALE_FACTOR 1.5"),
    # openbox's frame is 20 + 5 px high and a client area scaled by 2 is even, so the outer
    # height is odd: of 203 and 205, as near to 204, the smaller.
    pytest.param({"QT_SCALE_FACTOR": "2"}, None, (784, 203), id="QT_SCALE_FACTOR 2"),
    pytest.param({}, "144", (588, 153), id="Xft.dpi 144"),
]


@pytest.fixture
def resolution(session):
    """Sets the desktop's Xft.dpi, which Qt reads as a program starts, for one test."""
    def set_to(dpi):
        session.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    f"Xft.dpi:\t{dpi}\n")

    yield set_to
    session.run("xprop", "-root", "-remove", "RESOURCE_MANAGER")


@pytest.mark.parametrize("environment, dpi, outer", SCALES)
def test_the_outer_size_is_the_designed_one_scaled_centred_and_no_method_item_is_cut(
        start_zelpa, resolution, environment, dpi, outer):
    if dpi:
        resolution(dpi)
    zelpa = start_zelpa(environment=environment)

    def outer_size():
        return zelpa.frame_geometry()[2:]

    # The frame is fitted once the window manager has put it around the window, and the window
    # centred by its outer size in device pixels, halves dropped.
    wait_until(lambda: outer_size() == outer, lambda: f"the outer size {outer}, not "
               f"{outer_size()}")
    width, height = zelpa.desktop.screen_size()
    corner = ((width - outer[0]) // 2, (height - outer[1]) // 2)
    wait_until(lambda: zelpa.frame_geometry()[:2] == corner,
               lambda: f"the corner {corner}, not {zelpa.frame_geometry()[:2]}")
    first, second = (extents(zelpa.method(name)) for name in ("hrubá sílá", "optimalizace"))
    heights = [first[3], second[3]]
    assert min(heights) >= INDICATOR, (first, second)
    assert first[1] + first[3] <= second[1], (first, second)
