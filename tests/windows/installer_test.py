"""The installer for Windows users end to end under Wine, in a Wine prefix of the session's own
that no installation has touched: a silent install, for the user alone as a user without
administrator rights starts it and for all users as an elevated one does, then what Windows
holds of it (the files, the Start-menu shortcut as the shell reads it, the "Apps & features"
entry as the registry has it), the installed Zelpa.exe counting, an install over it, and a
silent uninstall with the entry's own command, after which nothing of Zelpa is left. And the
installer's texts in the language of Windows.

--zelpa names the installer here. Wine runs every program elevated, so the user's own install
is started through unelevated.exe, with the limited token that Explorer gives an administrator's
programs under UAC."""

import re
import subprocess
from pathlib import Path

import pytest

from desktop.pages import Desktop
from desktop import xsession
from desktop.winerun import NOT_STARTED, start_until_started
from zip_test import ZelpaUnderWine, read_text

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelpa"
# Wine's start of a program, the installer's unpacking of 19 MiB and its uninstaller's run.
INSTALL_TIMEOUT = 120.0

# Who installs, and where Windows then keeps the program, its shortcut and its entry: the
# folders as Windows' own variables name them.
MODES = {
    "user": {"unelevated": True, "root": "HKCU", "folder": r"%LOCALAPPDATA%\Programs\Zelpa",
             "menu": r"%APPDATA%\Microsoft\Windows\Start Menu\Programs"},
    "all users": {"unelevated": False, "root": "HKLM", "folder": r"%ProgramFiles%\Zelpa",
                  "menu": r"%ProgramData%\Microsoft\Windows\Start Menu\Programs"},
}


class Windows:
    """The session's Wine prefix as Windows programs see it: its folders, its registry, and
    programs run there to their end."""

    def __init__(self, session, pytestconfig):
        self.session = session
        self.wine = pytestconfig.getoption("wine")
        self.wineserver = pytestconfig.getoption("wineserver")
        self.unelevated = pytestconfig.getoption("unelevated")
        self.linkprobe = pytestconfig.getoption("linkprobe")

    def run(self, argv, unelevated=False, timeout=INSTALL_TIMEOUT):
        """Runs a Windows program to its end and returns its exit code and output; what it
        and Wine wrote to the error output goes to the log. Where Wine did not start one of
        the programs of the run (the installer's, the uninstaller's copy of itself), it says
        so, and the run is made once more; a run whose programs all started is never
        repeated."""
        launch = [self.unelevated] if unelevated else []

        def start():
            result = subprocess.run([self.wine, *launch, *map(str, argv)],
                                    env=self.session.env,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=timeout)
            if result.stderr:
                print(f"{argv}: exit code {result.returncode}, error output {result.stderr!r}")
            # The exit code is the installer's, whichever of its programs Wine did not start.
            return result, result.returncode != 0 and NOT_STARTED in result.stderr

        result = start_until_started(start, argv)
        return result.returncode, result.stdout.replace("\r\n", "\n")

    def expand(self, text):
        """A text with Windows' environment variables (%LOCALAPPDATA%) as cmd expands them
        (Wine hands it a text with spaces in quotes)."""
        return self.run(["cmd", "/c", "echo", text])[1].strip().strip('"')

    def unix_path(self, windows_path):
        return Path(self.run(["winepath", "-u", windows_path])[1].strip())

    def registry_values(self, key):
        """The values of a registry key as reg query reads them, name: (type, data); None when
        there is no such key."""
        code, shown = self.run(["reg", "query", key])
        if code != 0:
            return None
        values = {}
        for line in shown.splitlines():
            found = re.match(r"^    (\S.*?)    (REG_\w+)    (.*)$", line)
            if found:
                values[found[1]] = (found[2], found[3])
        return values

    def shortcut(self, path):
        """What the shell reads from a shortcut: its target and its icon."""
        code, shown = self.run([self.linkprobe, path])
        assert code == 0, shown
        return dict(line.split(": ", 1) for line in shown.splitlines())

    def registry_entries(self):
        """Every key and value of the users' and the machine's software settings (HKCU and
        HKLM\\Software), as Wine keeps them in the prefix's registry files once every program
        has ended, each as "hive: [key]" or "hive: [key] value"."""
        self.wait_for_all_programs_to_end()
        entries = []
        for hive in ("user.reg", "system.reg"):
            key = None
            text = (self.drive_c().parent / hive).read_text(errors="replace")
            for line in text.splitlines():
                if header := re.match(r"^(\[.*\])( \d+)?$", line):
                    key = header[1]
                    entries.append(f"{hive}: {key}")
                elif key and line and not line.startswith(("#", ";")):
                    entries.append(f"{hive}: {key} {line}")
        return [entry for entry in entries if re.match(r"^\w+\.reg: \[Software\\\\", entry)]

    def drive_c(self):
        return Path(self.session.env["WINEPREFIX"]) / "drive_c"

    def files(self):
        """Every file and folder of drive C:, but for the users' temporary folders: there the
        uninstaller runs a copy of itself, which Windows deletes at its next start."""
        root = self.drive_c()
        return {str(path.relative_to(root)) for path in root.rglob("*")
                if not re.match(r"users/[^/]+/Temp(/|$)", str(path.relative_to(root)))}

    def wait_for_all_programs_to_end(self):
        """Waits until every program of the prefix has ended: the uninstaller's copy runs on
        after the command that started it."""
        subprocess.run([self.wineserver, "--wait"], env=self.session.env,
                       timeout=INSTALL_TIMEOUT, check=True)


@pytest.fixture
def windows(session, pytestconfig):
    return Windows(session, pytestconfig)


@pytest.fixture(scope="session")
def installer(pytestconfig):
    return Path(pytestconfig.getoption("zelpa"))


@pytest.fixture(scope="session")
def version(installer):
    return re.fullmatch(r"Zelpa-(.+)-win64-setup\.exe", installer.name)[1]


def installed_size_in_kib(folder):
    return sum(path.stat().st_size for path in folder.rglob("*") if path.is_file()) // 1024


def check_installation(windows, mode, version):
    """The files, the shortcut and the entry of "Apps & features" of an installation; returns
    the entry's values."""
    folder = windows.expand(MODES[mode]["folder"])
    installed = windows.unix_path(folder)
    for name in ("Zelpa.exe", "Uninstall.exe", "LICENSE.txt", "licenses/Qt/LGPL-3.0-only.txt"):
        assert (installed / name).is_file(), f"{name} not installed in {installed}"

    menu = windows.expand(MODES[mode]["menu"])
    assert windows.shortcut(rf"{menu}\Zelpa.lnk") == {
        "target": rf"{folder}\Zelpa.exe", "icon": rf"{folder}\Zelpa.exe,0"}

    entry = windows.registry_values(rf"{MODES[mode]['root']}\{UNINSTALL_KEY}")
    assert entry is not None, f"no {MODES[mode]['root']}\\{UNINSTALL_KEY}"
    assert {name: data for name, (_, data) in entry.items()} | {"EstimatedSize": None} == {
        "DisplayName": "Zelpa",
        "DisplayVersion": version,
        "Publisher": "Zelpa developers",
        "DisplayIcon": rf"{folder}\Zelpa.exe,0",
        "InstallLocation": folder,
        "UninstallString": rf'"{folder}\Uninstall.exe"',
        "QuietUninstallString": rf'"{folder}\Uninstall.exe" /S',
        "NoModify": "0x1",
        "NoRepair": "0x1",
        "EstimatedSize": None,
    }
    kind, size = entry["EstimatedSize"]
    assert (kind, int(size, 16)) == ("REG_DWORD", installed_size_in_kib(installed))
    other = "all users" if mode == "user" else "user"
    assert windows.registry_values(rf"{MODES[other]['root']}\{UNINSTALL_KEY}") is None
    return entry


@pytest.mark.parametrize("mode", MODES)
def test_installs_silently_counts_installs_over_itself_and_uninstalls_leaving_nothing(
        windows, session, installer, version, mode, output, request):
    files_before, registry_before = windows.files(), windows.registry_entries()
    unelevated = MODES[mode]["unelevated"]

    assert windows.run([installer, "/S"], unelevated) == (0, "")
    entry = check_installation(windows, mode, version)

    exe = windows.unix_path(windows.expand(MODES[mode]["folder"])) / "Zelpa.exe"
    zelpa = ZelpaUnderWine(session, exe, f"{request.node.name}.log")
    try:
        zelpa.count("1000")
        shot = output / f"count-1000-{mode.replace(' ', '-')}.png"
        xsession.wait_until(lambda: "801451" in zelpa.read(zelpa.window, shot),
                            lambda: f"801451 in the window; tesseract read {read_text(shot)!r}")
    finally:
        session.stop(zelpa.process)

    # The same version over it: in place, one installation as before.
    assert windows.run([installer, "/S"], unelevated) == (0, "")
    check_installation(windows, mode, version)

    # What "Apps & features" runs to uninstall it without asking.
    uninstaller, switch = re.fullmatch(r'"(.+)" (/S)', entry["QuietUninstallString"][1]).groups()
    assert windows.run([uninstaller, switch], unelevated)[0] == 0
    windows.wait_for_all_programs_to_end()
    assert sorted(windows.files() - files_before) == []
    registry_after = windows.registry_entries()
    assert [entry for entry in registry_after if entry not in registry_before] == []


@pytest.mark.parametrize("language, caption", [
    ("czech", "Instalace Zelpa"),
    ("english", "Zelpa Setup"),
], ids=["Czech", "English"])
def test_the_installer_speaks_czech_on_a_czech_windows_and_english_elsewhere(
        session, installer, windows_language, request, language, caption):
    desktop = Desktop(session)

    def captions():
        found = session.run("xdotool", "search", "--onlyvisible", "--classname",
                            installer.name.lower()) or ""
        return [desktop.caption(window) for window in found.split()]

    process, captioned = session.wine_started(
        [installer], f"{request.node.name}.log",
        lambda: any(shown.startswith(caption) for shown in captions()),
        lambda: f"a window captioned {caption!r}; shown: {captions()}", INSTALL_TIMEOUT,
        windows_language[language])
    session.stop(process)
    assert captioned, f"the installer ended with exit code {process.returncode} first"
