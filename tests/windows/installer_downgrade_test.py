"""The installer for Windows users under Wine over an installation whose entry of "Apps &
features" names another version. Run silently, as an admin's scripts run it, over a newer one it
changes nothing and ends with EXIT_NEWER_INSTALLED, unless /ALLOWDOWNGRADE asks for the older
one; over an older one it installs. A dev build (1.0.0-dev) comes before the release of its
numbers. Started from the desktop over a newer one, it asks whether to install the older: No
changes nothing, Yes goes on to the wizard."""

import re

import pytest

from installation import (EXIT_NEWER_INSTALLED, INSTALL_TIMEOUT, check_installation,
                          fake_installed_version, installation_state)
from installerwindows import BOX, install_with_the_wizard, press_in_window, start_installer, \
    wait_for_box


def later(version):
    """The version after this one's numbers: its last number one up, without a suffix."""
    numbers = re.match(r"[\d.]+", version)[0].split(".")
    return ".".join(numbers[:-1] + [str(int(numbers[-1]) + 1)])


def release(version):
    return version.split("-")[0]


# The entry's version and the exit code, as functions of this installer's version; the switches.
@pytest.mark.parametrize("installed_version, switches, code", [
    (lambda version: "99.0.0", [], lambda version: EXIT_NEWER_INSTALLED),
    (lambda version: "99.0.0", ["/ALLOWDOWNGRADE"], lambda version: 0),
    (lambda version: f"{later(version)}-dev", [], lambda version: EXIT_NEWER_INSTALLED),
    # Newer than a dev build of its numbers, the same as a release.
    (release, [],
     lambda version: EXIT_NEWER_INSTALLED if version != release(version) else 0),
    (lambda version: f"{release(version)}-rc1", [], lambda version: 0),
    (lambda version: "0.9.10", [], lambda version: 0),
], ids=["newer", "newer, allowed", "a later dev build", "the release of these numbers",
        "another build of these numbers", "older"])
def test_a_silent_install_over_a_newer_version_changes_nothing_unless_allowed(
        windows, installer, version, installed, installed_version, switches, code):
    fake_installed_version(windows, "user", installed_version(version))
    before = installation_state(windows, "user")

    assert windows.run([installer, "/S", *switches], unelevated=True) == (code(version), "")
    if code(version) == 0:
        check_installation(windows, "user", version)
    else:
        assert installation_state(windows, "user") == before


@pytest.mark.parametrize("answer", ["n", "y"], ids=["No", "Yes"])
def test_an_install_over_a_newer_version_asks_whether_to_install_the_older(
        windows, session, version, installed, request, pytestconfig, answer):
    fake_installed_version(windows, "user", "99.0.0")
    before = installation_state(windows, "user")

    process = start_installer(session, pytestconfig, request)
    try:
        asked = (f"Zelpa 99.0.0 is installed, newer than this one ({version}).\n\n"
                 "Replace it with the older version?")
        assert wait_for_box(windows, process, asked) == ["&Yes", "&No"]
        press_in_window(session, BOX, answer)
        if answer == "n":
            assert process.wait(INSTALL_TIMEOUT) == EXIT_NEWER_INSTALLED
        else:
            assert install_with_the_wizard(windows, session, process, version) == 0
    finally:
        windows.end(process)
    if answer == "n":
        assert installation_state(windows, "user") == before
    else:
        check_installation(windows, "user", version)
