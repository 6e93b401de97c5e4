"""The installer's windows as a person meets them under Wine: started from the desktop, read
through Windows by dialogtexts.exe and driven with the keyboard."""

import re

from desktop import xsession
from installation import INSTALL_TIMEOUT

# The captions of the installer's message boxes and of its wizard, which NSIS ends with a space.
BOX = "Zelpa Setup"
WIZARD = "Zelpa Setup "


def start_installer(session, pytestconfig, request, environment=None, unelevated=True):
    """The installer started as a user starts it: without administrator rights, or with "Run as
    administrator" (Wine runs every program elevated)."""
    launch = [pytestconfig.getoption("unelevated")] if unelevated else []
    return session.wine([*launch, pytestconfig.getoption("zelpa")], f"{request.node.name}.log",
                        environment)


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


def wait_for_box(windows, process, message, caption=BOX):
    """The buttons of the shown message box that says `message`, once it shows."""
    texts = wait_for_dialog(windows, process, caption, lambda texts: message in texts)
    assert texts is not True, f"the installer ended with exit code {process.returncode}"
    return [text for text in texts if text != message and text]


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


def install_with_the_wizard(windows, session, process, version, while_installing=None):
    """Goes through the wizard as shown: Install on the page of the folder, which has Zelpa's
    name and version at its foot, then, once while_installing() has answered what the
    installation asks, Finish with "Run Zelpa" cleared, on a Finish page with no picture.
    Returns the installer's exit code."""
    texts = wait_for_dialog(windows, process, WIZARD, lambda texts: "&Install" in texts)
    assert texts is not True, f"the installer ended with exit code {process.returncode}"
    assert f"Zelpa {version}" in [text.strip() for text in texts]
    assert not [text for text in texts if "Nullsoft" in text]
    press_in_window(session, WIZARD, "Return")
    if while_installing:
        while_installing()
    finished = f"Zelpa {version} is installed"
    texts = wait_for_dialog(windows, process, WIZARD, lambda texts: finished in texts)
    assert texts is not True, f"the installer ended with exit code {process.returncode}"
    assert "[picture]" not in texts
    # Alt+R clears "Run Zelpa"; Finish ends the installer.
    press_in_window(session, WIZARD, "alt+r")
    press_in_window(session, WIZARD, "Return")
    return process.wait(INSTALL_TIMEOUT)
