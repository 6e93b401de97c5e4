"""The installer for Windows users under Wine, started as a person starts it, with Zelpa
running from the installation that it installs over: it asks in a message box (read through
Windows by dialogtexts.exe), in English or in Czech, to close Zelpa; Cancel changes nothing, and
once Zelpa is closed, Retry goes on to the wizard."""

import re

import pytest

from desktop import xsession
from installation import EXIT_IN_USE, INSTALL_TIMEOUT, installation_state


def wait_for_dialog(windows, process, caption, wanted):
    """The texts of the shown dialog captioned `caption` once wanted(texts) holds them."""
    def shown():
        texts = windows.dialogs().get(caption)
        return texts if texts and wanted(texts) else None
    return xsession.wait_until(
        lambda: shown() or process.poll() is not None,
        lambda: f"a dialog {caption!r} as wanted; shown: {windows.dialogs()}", INSTALL_TIMEOUT)


def press_in_window(session, caption, key):
    """Presses a key in the shown window captioned `caption`, once it has the keyboard."""
    found = session.run("xdotool", "search", "--onlyvisible", "--name",
                        f"^{re.escape(caption)} ?$") or ""
    assert found.split(), f"no shown window captioned {caption!r}"
    window = found.split()[-1]
    session.run("xdotool", "windowactivate", "--sync", window)
    xsession.wait_until(lambda: session.run("xdotool", "getwindowfocus") == f"{window}\n",
                        f"{caption!r} to have the keyboard focus")
    session.run("xdotool", "key", key)


@pytest.mark.parametrize("language, caption, message, buttons", [
    ("english", "Zelpa Setup", "Zelpa is running: close it and press Retry.",
     ["&Retry", "Cancel"]),
    # Wine's Czech names of Retry and Cancel, which the message does not repeat ("try again"):
    # Windows' own is "Opakovat".
    ("czech", "Instalace Zelpa", "Zelpa je spuštěná: zavřete ji a zkuste to znovu.",
     ["&Zkusit znovu", "Storno"]),
], ids=["English", "Czech"])
def test_an_install_over_a_running_zelpa_asks_to_close_it_and_cancel_changes_nothing(
        windows, session, installer, installed, running_zelpa, windows_language, request,
        pytestconfig, language, caption, message, buttons):
    process = session.wine([pytestconfig.getoption("unelevated"), installer],
                           f"{request.node.name}.log", windows_language[language])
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
        windows, session, installer, installed, running_zelpa, request, pytestconfig):
    process = session.wine([pytestconfig.getoption("unelevated"), installer],
                           f"{request.node.name}.log")
    try:
        message = "Zelpa is running: close it and press Retry."
        texts = wait_for_dialog(windows, process, "Zelpa Setup", lambda texts: message in texts)
        assert texts is not True, f"the installer ended with exit code {process.returncode}"
        session.stop(running_zelpa.process)
        press_in_window(session, "Zelpa Setup", "Return")
        # The wizard's page of the folder, with its Install button; Cancel there ends it.
        texts = wait_for_dialog(windows, process, "Zelpa Setup", lambda texts: "&Install" in texts)
        assert texts is not True, f"the installer ended with exit code {process.returncode}"
        press_in_window(session, "Zelpa Setup", "Escape")
        assert process.wait(INSTALL_TIMEOUT) == 1
    finally:
        windows.end(process)
    assert installation_state(windows, "user") == installed
