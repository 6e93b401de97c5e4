"""Zelpa end to end in each style that Qt offers on Debian, the Windows look and Fusion (the one
the manual page names), in light colours and in KDE's dark scheme Breeze Dark, which Qt reads
from the desktop's kdeglobals. Read off the screen: each method item whole inside the group's
frame, and in the dark scheme the ring of the unselected item as clear as WCAG asks.
"""

from pathlib import Path

import pytest

from desktop.pages import extents
from steps import keep

# A KDE desktop whose configuration holds only the scheme's colours.
BREEZE_DARK = str(Path(__file__).resolve().parents[2] / "vcl" / "tests" / "breeze-dark")
SCHEMES = {
    "light": {},
    "Breeze Dark": {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5",
                    "XDG_CONFIG_HOME": BREEZE_DARK, "XDG_CONFIG_DIRS": BREEZE_DARK},
}
STYLES = {"Windows": {}, "Fusion": {"QT_STYLE_OVERRIDE": "Fusion"}}
# Breeze Dark's window colour, which the window shows once Qt has read the scheme.
BREEZE_DARK_WINDOW = (49, 54, 59)


def luminance(colour):
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4

    red, green, blue = (linear(channel) for channel in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(a, b):
    """WCAG's contrast of two colours, from 1 (the same) to 21 (black and white)."""
    darker, lighter = sorted((luminance(a), luminance(b)))
    return (lighter + 0.05) / (darker + 0.05)


def rows_inside_frame(picture, group, column):
    """The rows inside the group's frame along a column: from the group's middle up and down as
    long as the colour stays within 10 % of the inside's (Fusion shades the inside of its edge
    by less, its frame's lines stand out by more)."""
    left, top, width, height = group
    middle = top + height // 2
    inside = picture.pixel(column, middle)
    first = last = middle
    while first > top and contrast(picture.pixel(column, first - 1), inside) < 1.1:
        first -= 1
    while last < top + height - 1 and contrast(picture.pixel(column, last + 1), inside) < 1.1:
        last += 1
    return first, last


def ink(picture, item, column):
    """The bounds (left, top, right, bottom) of an item's indicator and of its text, left of the
    column: every pixel unlike most of its row, the two told apart by the first gap."""
    left, top, width, height = item
    columns = range(left, min(left + width, column))
    rows = range(top, top + height)
    background = {}
    for y in rows:
        row = [picture.pixel(x, y) for x in columns]
        background[y] = max(set(row), key=row.count)
    parts = ([], [])
    gap_seen = False
    for x in columns:
        inked = [y for y in rows if picture.pixel(x, y) != background[y]]
        if not inked:
            gap_seen = gap_seen or bool(parts[0])
            continue
        parts[1 if gap_seen else 0].append((x, min(inked), max(inked)))
    return [(part[0][0], min(top for _, top, _ in part), part[-1][0],
             max(bottom for _, _, bottom in part)) for part in parts]


def weakest_side_of_the_ring(picture, indicator, against):
    """On each ray from the indicator's centre to its left, right, top and bottom edge, the
    pixel that stands out most against a colour; the weakest of the four."""
    left, top, right, bottom = indicator
    x, y = (left + right) // 2, (top + bottom) // 2
    rays = [[(at, y) for at in range(x, left - 1, -1)], [(at, y) for at in range(x, right + 1)],
            [(x, at) for at in range(y, top - 1, -1)], [(x, at) for at in range(y, bottom + 1)]]
    return min(max(contrast(picture.pixel(*point), against) for point in ray) for ray in rays)


@pytest.mark.parametrize("scheme", SCHEMES)
@pytest.mark.parametrize("style", STYLES)
def test_each_method_item_shows_whole_inside_the_frame(start_zelpa, output, style, scheme):
    zelpa = start_zelpa(environment={**STYLES[style], **SCHEMES[scheme]})
    keep(zelpa.screenshot(output / f"window-{style}-{scheme}.png"))
    group = extents(zelpa.method("hrubá sílá").parent)
    # The group, and to its left a strip of the window.
    picture = zelpa.desktop.picture((group[0] - 3, group[1], group[2] + 3, group[3]))
    # Beyond the caption and the items' texts, within the frame.
    column = group[0] + group[2] - 6
    first, last = rows_inside_frame(picture, group, column)
    # The bus tells where each item stands by the style's own item, centred on it: the items,
    # all as high, reach from one midpoint between their centres to the next.
    boxes = [extents(zelpa.method(name)) for name in ("hrubá sílá", "optimalizace")]
    centres = [top + height / 2 for _, top, _, height in boxes]
    pitch = centres[1] - centres[0]
    items = [(left, round(centre - pitch / 2), column - left, round(pitch))
             for (left, _, _, _), centre in zip(boxes, centres)]
    for item in items:
        indicator, text = ink(picture, item, column)
        for part in (indicator, text):
            assert first <= part[1] and part[3] <= last, (item, part, first, last)
        assert abs((indicator[2] - indicator[0]) - (indicator[3] - indicator[1])) <= 1, indicator
    if scheme == "Breeze Dark":
        assert picture.pixel(group[0] - 2, group[1] + group[3] // 2) == BREEZE_DARK_WINDOW
        unselected, _ = ink(picture, items[0], column)
        centre = ((unselected[0] + unselected[2]) // 2, (unselected[1] + unselected[3]) // 2)
        fill = picture.pixel(*centre)
        ratios = [weakest_side_of_the_ring(picture, unselected, colour)
                  for colour in (BREEZE_DARK_WINDOW, fill)]
        print(f"{style}: the ring against the window {ratios[0]:.2f} : 1, against its fill "
              f"{fill} {ratios[1]:.2f} : 1")
        assert min(ratios) >= 3, ratios
