"""The installer for Windows users under Wine with Zelpa running from the installation it
installs over, or a file of it held open by another program, as a Windows user and an admin's
scripts meet it: silently it changes nothing and ends with EXIT_IN_USE; interactively it asks
in a message box (read through Windows by dialogtexts.exe) to close Zelpa, Cancel changes
nothing, and after Retry it goes on. What is compared is the installation as Windows holds
it: its files, its shortcut and its entry of "Apps & features"."""

import re

import pytest

from desktop import xsession
from installation import EXIT_IN_USE, INSTALL_TIMEOUT, MODES, check_installation, \
    installation_state
from zip_test import ZelpaUnderWine


@pytest.fixture
def installed(windows, installer, version):
    """Zelpa installed silently for the user, its state then; uninstalled after the test."""
    assert windows.run([installer, "/S"], unelevated=True) == (0, "")
    check_installation(windows, "user", version)
    yield installation_state(windows, "user")
    # The next test starts from a prefix with no installation.
    uninstaller = rf"{windows.expand(MODES['user']['folder'])}\Uninstall.exe"
    assert windows.run([uninstaller, "/S"], unelevated=True)[0] == 0
    windows.wait_for_all_programs_to_end()


@pytest.fixture
def running_zelpa(windows, session, installed, request):
    """The installed Zelpa.exe running."""
    exe = windows.unix_path(windows.expand(MODES["user"]["folder"])) / "Zelpa.exe"
    zelpa = ZelpaUnderWine(session, exe, f"{request.node.name}-zelpa.log")
    yield zelpa
    session.stop(zelpa.process)


@pytest.fixture
def held_zelpa_exe(windows, session, installed, pytestconfig, output, request):
    """The installed Zelpa.exe held open by another program, as an older Zelpa that tells no
    installer it runs would hold it."""
    log_name = f"{request.node.name}-fileholder.log"
    exe = rf"{windows.expand(MODES['user']['folder'])}\Zelpa.exe"
    process, held = session.wine_started(
        [pytestconfig.getoption("fileholder"), exe], log_name,
        lambda: "held" in (output / "logs" / log_name).read_text(errors="replace"),
        f"fileholder.exe to hold {exe}", INSTALL_TIMEOUT)
    assert held, f"fileholder.exe ended with exit code {process.returncode}; see {log_name}"
    yield
    session.stop(process)


@pytest.mark.parametrize("holder", ["running_zelpa", "held_zelpa_exe"],
                         ids=["Zelpa running", "Zelpa.exe held open"])
def test_a_silent_install_over_an_installation_in_use_changes_nothing_and_says_so(
        windows, installer, installed, holder, request):
    request.getfixturevalue(holder)
    assert windows.run([installer, "/S"], unelevated=True) == (EXIT_IN_USE, "")
    assert installation_state(windows, "user") == installed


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
