"""The installer for Windows users under Wine, started as a person starts it and driven with the
keyboard, its windows read through Windows by dialogtexts.exe. With Zelpa running from the
installation that it installs over, it asks in a message box, in English or in Czech, to close
Zelpa; Cancel changes nothing, and once Zelpa is closed, Retry goes on to the wizard, which
installs and ends on a Finish page with Zelpa's name and version and no picture of NSIS's.
Escape in the wizard asks whether to quit."""

import re

import pytest

from desktop import xsession
from installation import EXIT_IN_USE, INSTALL_TIMEOUT, check_installation, installation_state

# The captions of the installer's message boxes and of its wizard, which NSIS ends with a space.
BOX = "Zelpa Setup"
WIZARD = "Zelpa Setup "


def wait_for_dialog(windows, process, caption, wanted):
    """The texts of a shown dialog captioned `caption` for which wanted(texts) holds, once one
    shows; True where the installer ended first. Windows is asked only once the window manager
    shows a window so captioned: dialogtexts.exe run while the session's first window opens can
    hang in Wine."""
    def shown():
        if not windows.session.run("xdotool", "search", "--onlyvisible", "--name",
                                   f"^{re.escape(caption)}$"):
            return None
        return next((texts for shown_caption, texts in windows.dialogs()
                     if shown_caption == caption and wanted(texts)), None)
    return xsession.wait_until(
        lambda: shown() or process.poll() is not None,
        lambda: f"a dialog {caption!r} as wanted; shown: {windows.dialogs()}", INSTALL_TIMEOUT)


def press_in_window(session, caption, key):
    """Presses a key in the shown window captioned `caption`, once it has the keyboard."""
    found = session.run("xdotool", "search", "--onlyvisible", "--name",
                        f"^{re.escape(caption)}$") or ""
    assert found.split(), f"no shown window captioned {caption!r}"
    window = found.split()[-1]
    session.run("xdotool", "windowactivate", "--sync", window)
    xsession.wait_until(lambda: session.run("xdotool", "getwindowfocus") == f"{window}\n",
                        f"{caption!r} to have the keyboard focus")
    session.run("xdotool", "key", key)


def start_installer(session, pytestconfig, request, environment=None):
    """The installer started as a user without administrator rights starts it."""
    return session.wine([pytestconfig.getoption("unelevated"), pytestconfig.getoption("zelpa")],
                        f"{request.node.name}.log", environment)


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
        texts = wait_for_dialog(windows, process, caption, lambda texts: message in texts)
        assert texts is not True, f"the installer ended with exit code {process.returncode}"
        assert [text for text in texts if text != message and text] == buttons
        press_in_window(session, caption, "Escape")
        assert process.wait(INSTALL_TIMEOUT) == EXIT_IN_USE
    finally:
        windows.end(process)
    assert installation_state(windows, "user") == installed


def test_an_install_over_a_running_zelpa_goes_on_once_it_is_closed_and_retry_pressed(
        windows, session, installed, running_zelpa, version, request, pytestconfig):
    process = start_installer(session, pytestconfig, request)
    try:
        message = "Zelpa is running: close it and press Retry."
        assert wait_for_dialog(windows, process, BOX, lambda texts: message in texts) is not True
        session.stop(running_zelpa.process)
        press_in_window(session, BOX, "Return")
        # The wizard's page of the folder, Zelpa's name and version at its foot.
        texts = wait_for_dialog(windows, process, WIZARD, lambda texts: "&Install" in texts)
        assert texts is not True, f"the installer ended with exit code {process.returncode}"
        assert f"Zelpa {version}" in [text.strip() for text in texts]
        assert not [text for text in texts if "Nullsoft" in text]
        press_in_window(session, WIZARD, "Return")
        finished = f"Zelpa {version} is installed"
        texts = wait_for_dialog(windows, process, WIZARD, lambda texts: finished in texts)
        assert texts is not True, f"the installer ended with exit code {process.returncode}"
        assert "[picture]" not in texts
        # Alt+R clears "Run Zelpa"; Finish ends the installer.
        press_in_window(session, WIZARD, "alt+r")
        press_in_window(session, WIZARD, "Return")
        assert process.wait(INSTALL_TIMEOUT) == 0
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
            texts = wait_for_dialog(windows, process, BOX, lambda texts: question in texts)
            assert texts is not True, f"the installer ended with exit code {process.returncode}"
            assert [text for text in texts if text != question and text] == ["&Yes", "&No"]
            press_in_window(session, BOX, key)
        assert process.wait(INSTALL_TIMEOUT) == 1
    finally:
        windows.end(process)
    assert installation_state(windows, "user") == installed
