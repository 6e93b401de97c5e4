"""What the tests of Zelpa for Windows share: --zelpa names the zip for Windows users here, and
--wine and --wineserver the Wine that runs its Zelpa.exe on the desktop, in a Wine prefix of the
session's own (winesession.py)."""

import zipfile

import pytest

from winesession import WineSession, xsession


def pytest_addoption(parser):
    parser.addoption("--wine", required=True, help="Wine's 64-bit loader")
    parser.addoption("--wineserver", required=True, help="Wine's server")
    parser.addoption("--icon", required=True, help="the icon file of MAINICON")
    parser.addoption("--showlaunch", required=True,
                     help="showlaunch.exe, which starts a program with a show command")
    parser.addoption("--windowprobe", required=True,
                     help="windowprobe.exe, which tells where Windows has a shown window")


@pytest.fixture(scope="session")
def executable(pytestconfig, tmp_path_factory):
    """Zelpa.exe as a user gets it: unpacked from the zip, in the zip's one folder."""
    zip_path = pytestconfig.getoption("zelpa")
    unpacked = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(unpacked)
        folder = archive.namelist()[0].split("/")[0]
    return unpacked / folder / "Zelpa.exe"


@pytest.fixture(scope="session")
def session(pytestconfig, output):
    try:
        with WineSession(pytestconfig.getoption("wine"), pytestconfig.getoption("wineserver"),
                         output / "logs") as started:
            yield started
    except xsession.DisplayUnusable as error:
        pytest.exit(str(error), returncode=xsession.DISPLAY_UNUSABLE)
