"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands. Screenshots go to the output folder
(tests/conftest.py). This file: Qt's own texts in the language of the locale, Zelpa's in Czech.
"""

import shutil
import subprocess
from pathlib import Path

import pytest

from desktop.pages import centre, extents, wait_until
from steps import ERROR, count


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


def methods_picture(zelpa, path):
    """A screenshot of the two method items together."""
    boxes = [extents(zelpa.method(name)) for name in ("hrubá sílá", "optimalizace")]
    left, top = min(box[0] for box in boxes), min(box[1] for box in boxes)
    right = max(box[0] + box[2] for box in boxes)
    bottom = max(box[1] + box[3] for box in boxes)
    return zelpa.desktop.screenshot((left, top, right - left, bottom - top), path)


@pytest.mark.parametrize("language", ["he_IL.UTF-8", "ar_EG.UTF-8"])
def test_the_method_items_stay_left_to_right_under_a_right_to_left_locale(start_zelpa, output,
                                                                          language):
    # Qt's translation into these languages turns an application around unless it keeps its
    # direction; the radio indicators would move to the right of their texts.
    pictures = []
    for environment in (locale("C.UTF-8"), locale(language)):
        zelpa = start_zelpa(environment=environment)
        pictures.append(methods_picture(zelpa, output / f"methods-{environment['LANG']}.png"))
        assert zelpa.close_with_alt_f4() == 0
    assert pictures[0].read_bytes() == pictures[1].read_bytes(), pictures


def ink_side(pixels):
    """Which half of a picture holds more of what is drawn on its background (the colour of its
    corner): "left" or "right"."""
    width, background = len(pixels[0]), pixels[0][0]
    drawn = [column for row in pixels for column, colour in enumerate(row) if colour != background]
    assert drawn, "nothing drawn"
    return "left" if sum(drawn) / len(drawn) < width / 2 else "right"


@pytest.mark.parametrize("language, side", [
    ("C.UTF-8", "left"), ("he_IL.UTF-8", "right"), ("ar_EG.UTF-8", "right"),
])
def test_qt_menus_and_the_error_box_follow_the_direction_of_the_locale(start_zelpa, language,
                                                                       side):
    """Qt's own menu of the field lays its items out from the locale's side, and the error box
    puts its message beside the icon on the other side; the window stays as it is (above)."""
    zelpa = start_zelpa(environment=locale(language))
    menu = zelpa.open_context_menu(zelpa.amount_field())
    item = zelpa.desktop.picture(extents(menu.item_without_shortcut())).rows()
    menu.close()
    zelpa.enter_amount("x")
    zelpa.press_count()
    box = zelpa.wait_for_error_box()
    message_x, _ = centre(box.message())
    box_left, _, box_width, _ = zelpa.desktop.frame_geometry(box.window)
    zelpa.desktop.key("Return")
    wait_until(lambda: not box.shown(), "the error box to close")
    message_side = "right" if message_x > box_left + box_width / 2 else "left"
    assert (ink_side(item), message_side) == (side, {"left": "right", "right": "left"}[side])
