"""The installer for Windows users under Wine, started as a person starts it and driven with the
keyboard, its windows read through Windows by dialogtexts.exe. With Zelpa running from the
installation that it installs over, it asks in a message box, in English or in Czech, to close
Zelpa; Cancel changes nothing, and once Zelpa is closed, Retry goes on to the wizard, which
installs and ends on a Finish page with Zelpa's name and version and no picture of NSIS's.
Escape in the wizard asks whether to quit."""

import pytest

from installation import EXIT_IN_USE, INSTALL_TIMEOUT, check_installation, installation_state
from installerwindows import (BOX, WIZARD, install_with_the_wizard, press_in_window,
                              start_installer, wait_for_box, wait_for_dialog)


@pytest.mark.parametrize("language, caption, message, buttons", [
    ("english", BOX, "Zelpa is running: close it and press Retry.", ["&Retry", "Cancel"]),
    # Wine's Czech names of Retry and Cancel, which the message does not repeat ("try again"):
    # Windows' own is "Opakovat".
    ("czech", "Instalace Zelpa", "Zelpa je spuštěná: zavřete ji a zkuste to znovu.",
     ["&Zkusit znovu", "Storno"]),
], ids=["English", "Czech"])
def test_an_install_over_a_running_zelpa_asks_to_close_it_and_cancel_changes_nothing(
        windows, session, installed, running_zelpa, windows_language, request, pytestconfig,
        language, caption, message, buttons):
    process = start_installer(session, pytestconfig, request, windows_language[language])
    try:
        assert wait_for_box(windows, process, message, caption) == buttons
        press_in_window(session, caption, "Escape")
        assert process.wait(INSTALL_TIMEOUT) == EXIT_IN_USE
    finally:
        windows.end(process)
    assert installation_state(windows, "user") == installed


def test_an_install_over_a_running_zelpa_goes_on_once_it_is_closed_and_retry_pressed(
        windows, session, installed, running_zelpa, version, request, pytestconfig):
    process = start_installer(session, pytestconfig, request)
    try:
        wait_for_box(windows, process, "Zelpa is running: close it and press Retry.")
        session.stop(running_zelpa.process)
        press_in_window(session, BOX, "Return")
        assert install_with_the_wizard(windows, session, process, version) == 0
    finally:
        windows.end(process)
    check_installation(windows, "user", version)


def test_escape_in_the_wizard_asks_whether_to_quit_no_goes_on_and_yes_changes_nothing(
        windows, session, installed, request, pytestconfig):
    process = start_installer(session, pytestconfig, request)
    question = "Are you sure you want to quit Zelpa Setup?"
    try:
        for key in ("n", "y"):
            assert wait_for_dialog(windows, process, WIZARD,
                                   lambda texts: "&Install" in texts) is not True
            press_in_window(session, WIZARD, "Escape")
            assert wait_for_box(windows, process, question) == ["&Yes", "&No"]
            press_in_window(session, BOX, key)
        assert process.wait(INSTALL_TIMEOUT) == 1
    finally:
        windows.end(process)
    assert installation_state(windows, "user") == installed
