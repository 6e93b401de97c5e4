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
from installation import INSTALL_TIMEOUT, MODES, Windows, check_installation, \
    installation_state
from zip_test import ZelpaUnderWine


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
