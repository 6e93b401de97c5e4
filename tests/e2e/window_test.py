"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots of the window after a count and of
the error box go to the output folder (tests/conftest.py).
"""

import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from pages import ELAPSED_TIME, describe, descendants, extents, has_state, wait_until
from xsession import accessibility

# The screen that tests/CMakeLists.txt gives this test.
SCREEN = (800, 600)
# The outer size of the window, centred on the screen above: ((800 - 392) / 2, (600 - 102) / 2).
FRAME = (204, 249, 392, 102)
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


def test_opens_captioned_zelpa_392_by_102_centred_with_the_focus_in_the_amount(zelpa):
    assert zelpa.desktop.screen_size() == SCREEN
    assert zelpa.caption() == "Zelpa"
    assert eventually(zelpa.frame_geometry, FRAME) == FRAME
    assert_focus_moves_to(zelpa, zelpa.amount_field())
    assert zelpa.amount() == ""
    assert zelpa.selected_method() == "optimalizace"
    assert_shows(zelpa, "0", "")


def test_counts_with_the_method_picked_last(zelpa, output):
    rows = [
        # (method to pick, none for the one selected at start; amount; count)
        (None, "1000", "801451"),
        ("hrubá sílá", "100", "292"),
        ("optimalizace", "2000", "11712101"),
    ]
    for method, amount, expected in rows:
        if method:
            zelpa.pick(method)
        count(zelpa, amount, expected, zelpa.press_count)
        assert ELAPSED_TIME.fullmatch(zelpa.time_text()), (method, amount)
        if method is None:
            keep(zelpa.screenshot(output / "window.png"))


def test_an_invalid_amount_shows_the_error_box_and_after_ok_the_window_counts_again(zelpa,
                                                                                    output):
    for text in ["", "abc", "<b>x</b>"]:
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


def test_enter_and_space_on_the_focused_button_count(zelpa):
    for key, amount, expected in [("Return", "100", "292"), ("KP_Enter", "1000", "801451"),
                                  ("space", "5", "2")]:

        def press():
            zelpa.desktop.key("Tab")
            assert_focus_moves_to(zelpa, zelpa.button())
            zelpa.desktop.key(key)

        count(zelpa, amount, expected, press)


def test_tab_goes_from_the_amount_to_the_button_to_the_selected_method_and_back(zelpa):
    for method in ["optimalizace", "hrubá sílá"]:
        zelpa.pick(method)
        zelpa.enter_amount("")
        assert_focus_moves_to(zelpa, zelpa.amount_field())
        for control in [zelpa.button(), zelpa.method(method), zelpa.amount_field()]:
            zelpa.desktop.key("Tab")
            assert_focus_moves_to(zelpa, control)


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


def locale(name):
    """A locale as a user's system sets it, whatever this machine's: Qt takes the language from
    these variables, so the tests need no locale generated."""
    return {"LANG": name, "LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": ""}


CZECH = locale("cs_CZ.UTF-8")
FIELD_MENU_IN_CZECH = ["Zpět", "Znovu", "Vyjmout", "Kopírovat", "Vložit", "Smazat", "Vybrat vše"]


def context_menu_items(zelpa, control):
    menu = zelpa.open_context_menu(control)
    items = menu.items()
    menu.close()
    return items


@pytest.mark.parametrize("environment, field_menu, label_menu", [
    (CZECH, FIELD_MENU_IN_CZECH, ["Kopírovat", "Vybrat vše"]),
    (locale("C.UTF-8"), ["Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"],
     ["Copy", "Select All"]),
], ids=["cs_CZ.UTF-8", "C.UTF-8"])
def test_qt_speaks_the_language_of_the_locale_and_zelpa_czech(start_zelpa, environment,
                                                              field_menu, label_menu):
    zelpa = start_zelpa(environment=environment)
    assert context_menu_items(zelpa, zelpa.amount_field()) == field_menu
    assert context_menu_items(zelpa, zelpa.count_label()) == label_menu
    assert (zelpa.caption(), zelpa.button().name, zelpa.selected_method()) == (
        "Zelpa", "Pocitej", "optimalizace")
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    assert box.text() == f"'x'{ERROR}"
    box.press_ok()
    count(zelpa, "100", "292", zelpa.press_count)


@pytest.fixture
def zelpa_with_its_own_translation(executable, output):
    """A copy of the program with a translation of Qt's texts in translations/ beside it, as a
    build brings one where Qt's own folder is not on the user's machine: Qt's Czech one, under
    the name of a language that Qt's folder has none for (Esperanto)."""
    folder = output / "own-translation"
    (folder / "translations").mkdir(parents=True, exist_ok=True)
    qt_folder = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_TRANSLATIONS"],
                               capture_output=True, text=True, check=True).stdout.strip()
    assert not (Path(qt_folder) / "qtbase_eo.qm").exists()
    shutil.copy2(Path(qt_folder) / "qtbase_cs.qm", folder / "translations" / "qtbase_eo.qm")
    shutil.copy2(executable, folder / "zelpa")
    yield folder / "zelpa"
    shutil.rmtree(folder)


def test_qt_texts_come_from_translations_beside_the_program_where_qt_has_none(
        start_zelpa, zelpa_with_its_own_translation):
    zelpa = start_zelpa(zelpa_with_its_own_translation, environment=locale("eo.UTF-8"))
    assert context_menu_items(zelpa, zelpa.amount_field()) == FIELD_MENU_IN_CZECH
