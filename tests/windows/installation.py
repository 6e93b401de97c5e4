"""An installation of Zelpa for Windows as a Wine prefix holds it, and what the installer's
tests ask of it through Windows: its folders and registry (reg), its shortcut (linkprobe.exe),
its shown dialogs (dialogtexts.exe)."""

import datetime
import re
import subprocess
import tempfile
from pathlib import Path

from desktop.winerun import NOT_STARTED, start_until_started

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelpa"
# The exit code of an installer or uninstaller that changed nothing, since Zelpa or a file of it
# was in use (README.md).
EXIT_IN_USE = 3
# That of an installer that changed nothing, since a newer version was installed (README.md).
EXIT_NEWER_INSTALLED = 4
# That of an installer that installed, beside an installation of the other kind that stays.
EXIT_OTHER_KIND_KEPT = 5
# Wine's start of a program, the installer's unpacking of 19 MiB and its uninstaller's run.
INSTALL_TIMEOUT = 120.0
ONE_DAY = datetime.timedelta(days=1)

# Who installs, and where Windows then keeps the program, its shortcut and its entry: the
# folders as Windows' own variables name them. And what a fresh prefix lacks that the installer
# makes, as the entry notes it: the user's programs folder and the user's key of all entries.
MODES = {
    "user": {"unelevated": True, "root": "HKCU", "folder": r"%LOCALAPPDATA%\Programs\Zelpa",
             "menu": r"%APPDATA%\Microsoft\Windows\Start Menu\Programs",
             "made folders": r"%LOCALAPPDATA%\Programs", "made entries key": "0x1"},
    "all users": {"unelevated": False, "root": "HKLM", "folder": r"%ProgramFiles%\Zelpa",
                  "menu": r"%ProgramData%\Microsoft\Windows\Start Menu\Programs",
                  "made folders": "", "made entries key": "0x0"},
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
        self.dialogtexts = pytestconfig.getoption("dialogtexts")

    def run(self, argv, unelevated=False, timeout=INSTALL_TIMEOUT):
        """Runs a Windows program to its end and returns its exit code and output; what it
        and Wine wrote to the error output goes to the log. Where Wine did not start one of
        the programs of the run (the installer's, the uninstaller's copy of itself), it says
        so, and the run is made once more; a run whose programs all started is never
        repeated."""
        launch = [self.unelevated] if unelevated else []

        def start():
            # Into files, not pipes: a Wine server that this run starts, and that a program
            # left running keeps alive, would hold a pipe open past the program's end.
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                code = subprocess.run([self.wine, *launch, *map(str, argv)],
                                      env=self.session.env, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, timeout=timeout).returncode
                out.seek(0)
                err.seek(0)
                result = subprocess.CompletedProcess(
                    argv, code, out.read().decode(errors="replace"),
                    err.read().decode(errors="replace"))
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

    def dialogs(self):
        """The shown dialog boxes, each as its caption and the texts of its shown parts
        (message, buttons, the controls of a wizard's page), line breaks as "\\n"."""
        shown = []
        for line in self.run([self.dialogtexts])[1].splitlines():
            kind, _, text = line.partition(": ")
            text = re.sub(r"\\(.)", lambda escape: "\n" if escape[1] == "n" else escape[1], text)
            if kind == "dialog":
                shown.append((text, []))
            else:
                shown[-1][1].append(text)
        return shown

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
        """Every file and folder of drive C:, the users' temporary folders among them."""
        root = self.drive_c()
        return {str(path.relative_to(root)) for path in root.rglob("*")}

    def end(self, process):
        """Ends a program started on the session's desktop and, where it is still running then,
        every program of the prefix: the launcher's end leaves the program it started."""
        running = process.poll() is None
        self.session.stop(process)
        if running:
            subprocess.run([self.wineserver, "--kill"], env=self.session.env, check=False)

    def wait_for_all_programs_to_end(self):
        """Waits until every program of the prefix has ended: the uninstaller's copy runs on
        after the command that started it."""
        subprocess.run([self.wineserver, "--wait"], env=self.session.env,
                       timeout=INSTALL_TIMEOUT, check=True)


def installed_size_in_kib(folder):
    return sum(path.stat().st_size for path in folder.rglob("*") if path.is_file()) // 1024


def check_installation(windows, mode, version, alone=True):
    """The files, the shortcut and the entry of "Apps & features" of an installation, alone or
    beside one of the other kind; returns the entry's values."""
    folder = windows.expand(MODES[mode]["folder"])
    installed = windows.unix_path(folder)
    for name in ("Zelpa.exe", "Uninstall.exe", "Uninstall-worker.exe", "LICENSE.txt",
                 "licenses/Qt/LGPL-3.0-only.txt"):
        assert (installed / name).is_file(), f"{name} not installed in {installed}"

    menu = windows.expand(MODES[mode]["menu"])
    assert windows.shortcut(rf"{menu}\Zelpa.lnk") == {
        "target": rf"{folder}\Zelpa.exe", "icon": rf"{folder}\Zelpa.exe,0",
        "description": "Counts the ways to pay a whole amount with coins of 50, 25, 10, 5 and 1"}

    entry = windows.registry_values(rf"{MODES[mode]['root']}\{UNINSTALL_KEY}")
    assert entry is not None, f"no {MODES[mode]['root']}\\{UNINSTALL_KEY}"
    unchecked = {"EstimatedSize": None, "InstallDate": None}
    assert {name: data for name, (_, data) in entry.items()} | unchecked == {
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
        "InstallDate": None,
        "ZelpaCreatedFolders": windows.expand(made) if (made := MODES[mode]["made folders"])
        else "",
        "ZelpaCreatedEntriesKey": MODES[mode]["made entries key"],
    }
    # The day, in local time; the day before for an installation begun before midnight.
    today = datetime.date.today()
    assert entry["InstallDate"][1] in {f"{day:%Y%m%d}" for day in (today, today - ONE_DAY)}
    kind, size = entry["EstimatedSize"]
    assert (kind, int(size, 16)) == ("REG_DWORD", installed_size_in_kib(installed))
    if alone:
        other = other_kind(mode)
        assert windows.registry_values(rf"{MODES[other]['root']}\{UNINSTALL_KEY}") is None
    return entry


def other_kind(mode):
    return "all users" if mode == "user" else "user"


def installation_state(windows, mode):
    """What makes an installation, to compare with a later look: each file of its folder with
    its size and time of change, the shortcut as the shell reads it, and the entry's values."""
    folder = windows.expand(MODES[mode]["folder"])
    installed = windows.unix_path(folder)
    files = {str(path.relative_to(installed)): (path.stat().st_size, path.stat().st_mtime_ns)
             for path in installed.rglob("*")}
    menu = windows.expand(MODES[mode]["menu"])
    return {"files": files, "shortcut": windows.shortcut(rf"{menu}\Zelpa.lnk"),
            "entry": windows.registry_values(rf"{MODES[mode]['root']}\{UNINSTALL_KEY}")}


def fake_installed_version(windows, mode, version):
    """Makes the entry of an installation name another version, as a later installer would."""
    entry = rf"{MODES[mode]['root']}\{UNINSTALL_KEY}"
    assert windows.run(["reg", "add", entry, "/v", "DisplayVersion", "/t", "REG_SZ",
                        "/d", version, "/f"])[0] == 0
