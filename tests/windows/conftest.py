"""What the tests of Zelpa for Windows share: --zelpa names the zip for Windows users here, and
--wine and --wineserver the Wine that runs its Zelpa.exe on the desktop, in a Wine prefix of the
session's own (desktop.winesession)."""

import re
import subprocess
import zipfile
from pathlib import Path

import pytest

from desktop import xsession
from desktop.winesession import WineSession
from installation import Windows


def pytest_addoption(parser):
    parser.addoption("--wine", required=True, help="Wine's 64-bit loader")
    parser.addoption("--wineserver", required=True, help="Wine's server")
    parser.addoption("--icon", required=True, help="the icon file of MAINICON")
    parser.addoption("--showlaunch", required=True,
                     help="showlaunch.exe, which starts a program with a show command")
    parser.addoption("--unelevated", help="unelevated.exe, which starts a program unelevated")
    parser.addoption("--linkprobe", help="linkprobe.exe, which reads a shortcut")
    parser.addoption("--dialogtexts", help="dialogtexts.exe, which reads the shown dialogs")
    parser.addoption("--fileholder", help="fileholder.exe, which holds a file open")
    parser.addoption("--windowprobe",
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


@pytest.fixture(scope="session")
def windows_language(tmp_path_factory):
    """The environment of a Windows set to Czech or to English, by language. Wine takes its
    language from the C library's locale, so the Czech one is made here (localedef, from
    Debian's locales) rather than asked of this machine."""
    folder = tmp_path_factory.mktemp("locales")
    subprocess.run(["localedef", "-i", "cs_CZ", "-f", "UTF-8", str(folder / "cs_CZ.UTF-8")],
                   check=True)
    unset = {"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": ""}
    return {"czech": {**unset, "LOCPATH": str(folder), "LANG": "cs_CZ.UTF-8"},
            "english": {**unset, "LANG": "C.UTF-8"}}


@pytest.fixture
def windows(session, pytestconfig):
    return Windows(session, pytestconfig)


@pytest.fixture(scope="session")
def installer(pytestconfig):
    return Path(pytestconfig.getoption("zelpa"))


@pytest.fixture(scope="session")
def version(installer):
    return re.fullmatch(r"Zelpa-(.+)-win64-setup\.exe", installer.name)[1]
