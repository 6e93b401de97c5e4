"""The installer for Windows users under Wine beside an installation of the other kind: one for
all users where it installs for the user alone, or the other way round. Started from the desktop,
it says so and offers to remove that one once its own is done; Yes removes it with its own
uninstaller (for all users, with an administrator's consent, which Wine gives), No keeps it, and
a silent install keeps it. Kept, or where it cannot go since its Zelpa runs, it stays whole, and
the installer ends with EXIT_OTHER_KIND_KEPT."""

import pytest

from installation import (EXIT_OTHER_KIND_KEPT, MODES, UNINSTALL_KEY, check_installation,
                          installation_state, other_kind)
from installerwindows import (BOX, install_with_the_wizard, press_in_window, start_installer,
                              wait_for_box)
from zip_test import ZelpaUnderWine

ASKED = {
    "all users": "Zelpa is also installed for you alone, in {folder}.\n\nRemove that "
                 "installation once this one for all users is done?",
    "user": "Zelpa is also installed for all users, in {folder}.\n\nRemove that installation "
            "once this one for you alone is done? Windows will ask for an administrator's "
            "consent.",
}


@pytest.fixture
def install(windows, installer):
    """Installs silently for a kind; every installation is uninstalled after the test."""
    def install_for(mode):
        return windows.run([installer, "/S"], MODES[mode]["unelevated"])[0]
    yield install_for
    for mode in MODES:
        if windows.registry_values(rf"{MODES[mode]['root']}\{UNINSTALL_KEY}") is not None:
            uninstaller = rf"{windows.expand(MODES[mode]['folder'])}\Uninstall.exe"
            assert windows.run([uninstaller, "/S"], MODES[mode]["unelevated"])[0] == 0
    windows.wait_for_all_programs_to_end()


@pytest.mark.parametrize("mode", MODES)
def test_a_silent_install_beside_the_other_kind_keeps_it_and_says_so(
        windows, install, version, mode):
    assert install(other_kind(mode)) == 0
    kept = installation_state(windows, other_kind(mode))

    assert install(mode) == EXIT_OTHER_KIND_KEPT
    check_installation(windows, mode, version, alone=False)
    assert installation_state(windows, other_kind(mode)) == kept


@pytest.mark.parametrize("mode, answer, code", [
    ("all users", "y", 0),
    ("user", "y", 0),
    ("user", "n", EXIT_OTHER_KIND_KEPT),
], ids=["for all users, Yes", "for the user, Yes", "for the user, No"])
def test_an_install_beside_the_other_kind_offers_to_remove_it_once_done(
        windows, session, install, version, request, pytestconfig, mode, answer, code):
    other = other_kind(mode)
    assert install(other) == 0
    kept = installation_state(windows, other)

    process = start_installer(session, pytestconfig, request,
                              unelevated=MODES[mode]["unelevated"])
    try:
        asked = ASKED[mode].format(folder=windows.expand(MODES[other]["folder"]))
        assert wait_for_box(windows, process, asked) == ["&Yes", "&No"]
        press_in_window(session, BOX, answer)
        assert install_with_the_wizard(windows, session, process, version) == code
    finally:
        windows.end(process)

    check_installation(windows, mode, version, alone=answer == "y")
    if answer == "n":
        assert installation_state(windows, other) == kept
        return
    windows.wait_for_all_programs_to_end()
    assert not windows.unix_path(windows.expand(MODES[other]["folder"])).exists()
    menu = windows.unix_path(windows.expand(MODES[other]["menu"]))
    assert not (menu / "Zelpa.lnk").exists()


def test_an_installation_of_the_other_kind_that_cannot_go_stays_and_the_installer_says_so(
        windows, session, install, version, request, pytestconfig):
    assert install("user") == 0
    folder = windows.expand(MODES["user"]["folder"])
    zelpa = ZelpaUnderWine(session, windows.unix_path(folder) / "Zelpa.exe",
                           f"{request.node.name}-zelpa.log")
    try:
        kept = installation_state(windows, "user")
        process = start_installer(session, pytestconfig, request, unelevated=False)
        try:
            wait_for_box(windows, process, ASKED["all users"].format(folder=folder))
            press_in_window(session, BOX, "y")

            def say_it_stays():
                stays = f"Zelpa in {folder} could not be removed; it stays as it was."
                assert wait_for_box(windows, process, stays) == ["OK"]
                press_in_window(session, BOX, "Return")
            code = install_with_the_wizard(windows, session, process, version, say_it_stays)
            assert code == EXIT_OTHER_KIND_KEPT
        finally:
            windows.end(process)
    finally:
        session.stop(zelpa.process)
    check_installation(windows, "all users", version, alone=False)
    assert installation_state(windows, "user") == kept
