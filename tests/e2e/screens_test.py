"""Zelpa end to end on a desktop of two monitors, the primary one not at the desktop's top-left
corner: the real program on a virtual X server with openbox, its monitors laid out with xrandr.
The window manager tells where the window's frame stands.
"""

import pytest

from desktop.pages import wait_until

# The screen that tests/CMakeLists.txt gives this test, wide and high enough for every layout.
SCREEN = (3200, 2104)

LAYOUTS = [
    # (the monitors, the primary first, as (width, height, left, top); the frame's corner)
    # The desktop is 3200 x 1080: ((3200 - 392) / 2, (1080 - 102) / 2).
    pytest.param([(1280, 1024, 1920, 0), (1920, 1080, 0, 0)], (1404, 489),
                 id="primary right of another"),
    # The desktop is 1920 x 2104: ((1920 - 392) / 2, (2104 - 102) / 2).
    pytest.param([(1920, 1024, 0, 1080), (1920, 1080, 0, 0)], (764, 1001),
                 id="primary below another"),
]


@pytest.fixture
def monitors(session):
    """Lays the desktop out as monitors, for one test: the first stands on the X server's one
    output, which is the primary, the others on none."""
    names = []

    def lay_out(layout):
        session.run("xrandr", "--output", "screen", "--primary")
        for index, (width, height, left, top) in enumerate(layout):
            names.append(f"monitor{index}")
            # Millimetres for 96 dots per inch.
            geometry = f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}+{left}+{top}"
            output = "screen" if index == 0 else "none"
            session.run("xrandr", "--setmonitor", names[-1], geometry, output)
        listed = session.run("xrandr", "--listmonitors") or ""
        assert all(name in listed for name in names), listed

    yield lay_out
    for name in names:
        session.run("xrandr", "--delmonitor", name)


@pytest.mark.parametrize("layout, corner", LAYOUTS)
def test_the_window_is_centred_on_the_desktop_whatever_monitor_is_primary(
        monitors, start_zelpa, layout, corner):
    monitors(layout)
    zelpa = start_zelpa()
    assert zelpa.desktop.screen_size() == SCREEN
    wait_until(lambda: zelpa.frame_geometry()[:2] == corner,
               lambda: f"the frame at {corner}, not at {zelpa.frame_geometry()[:2]}")
