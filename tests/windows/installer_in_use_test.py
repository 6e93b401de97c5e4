"""The installer and the uninstaller for Windows users under Wine, run silently as an admin's
scripts run them, over an installation with Zelpa running from it or its Zelpa.exe held open
by another program: they change nothing and end with EXIT_IN_USE. What is compared is the
installation as Windows holds it: its files, its shortcut and its entry of "Apps & features"."""

import pytest

from installation import EXIT_IN_USE, MODES, installation_state


@pytest.mark.parametrize("holder", ["running_zelpa", "held_zelpa_exe"],
                         ids=["Zelpa running", "Zelpa.exe held open"])
@pytest.mark.parametrize("program", ["installer", "uninstaller"])
def test_a_silent_install_or_uninstall_of_an_installation_in_use_changes_nothing_and_says_so(
        windows, installer, installed, holder, program, request):
    request.getfixturevalue(holder)
    # The uninstaller as "Apps & features" runs it without asking.
    command = {"installer": [installer, "/S"],
               "uninstaller": [rf"{windows.expand(MODES['user']['folder'])}\Uninstall.exe", "/S"]}
    assert windows.run(command[program], unelevated=True) == (EXIT_IN_USE, "")
    assert installation_state(windows, "user") == installed
