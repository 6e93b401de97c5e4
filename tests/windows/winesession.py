"""Windows programs under Wine on the desktop of scripts/xsession.py (run under
scripts/xsession.sh, which gives it a virtual X server and a session bus of its own).

Setting up a Wine prefix takes longer than most tests, so one is set up per machine and Wine
version, in the cache folder, and each session runs in a copy of its own: tests that run in
parallel share no Wine server and no desktop. The copy links the prefix's files and copies only
the registry, the one part that Wine rewrites as it runs.
"""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))

import xsession  # noqa: E402  (found through the path above)

WINE_ENV = {
    "WINEDEBUG": "-all",
    # No Mono or Gecko: nothing offers to download them. No winemenubuilder: a shortcut made
    # in the prefix's Start menu stays there, with no menu entry and icon of this machine's.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    # Qt's own platform for Windows, not the X11 one the session names for Linux programs.
    "QT_QPA_PLATFORM": "windows",
}


def cache_folder():
    return Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "zelpa"


def prefix_template(wine, wineserver):
    """The machine's Wine prefix for this Wine version, set up on first use."""
    version = subprocess.run([wine, "--version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    cache = cache_folder()
    cache.mkdir(parents=True, exist_ok=True)
    template = cache / f"wineprefix-{version}"
    with open(cache / f"{template.name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (template / "system.reg").exists():
            building = Path(tempfile.mkdtemp(prefix=f"{template.name}.", dir=cache))
            env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
            env.update(WINE_ENV, WINEPREFIX=str(building))
            for argv in ([wine, "wineboot", "--init"], [wineserver, "--wait"]):
                subprocess.run(argv, env=env, check=True, timeout=300, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(template, ignore_errors=True)
            building.rename(template)
    return template


def copy_prefix(template, prefix):
    shutil.copytree(template, prefix, symlinks=True, copy_function=os.link)
    for registry in prefix.glob("*.reg"):
        registry.unlink()
        shutil.copy2(template / registry.name, registry)


class WineSession(xsession.Session):
    """openbox and the accessibility bus of xsession.Session, with a Wine prefix of its own;
    wine() runs a Windows program there. A context manager, like Session.

    `fonts` are font files to put into the prefix's Fonts folder, where Windows keeps those it
    comes with: Wine's registry names the files of the faces that Windows has, and Wine loads
    those it finds there."""

    def __init__(self, wine, wineserver, log_dir, fonts=()):
        super().__init__(log_dir)
        self._wine = wine
        self._wineserver = wineserver
        self._fonts = fonts
        self._prefix = None

    def __enter__(self):
        template = prefix_template(self._wine, self._wineserver)
        super().__enter__()
        try:
            self._prefix = Path(tempfile.mkdtemp(prefix="zelpa-wine-")) / "prefix"
            copy_prefix(template, self._prefix)
            for font in self._fonts:
                shutil.copy(font, self._prefix / "drive_c" / "windows" / "Fonts")
            self.env.update(WINE_ENV, WINEPREFIX=str(self._prefix))
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self._prefix:
            subprocess.run([self._wineserver, "--kill"], env=self.env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = super().__exit__(*exc)
        if self._prefix:
            shutil.rmtree(self._prefix.parent, ignore_errors=True)
            self._prefix = None
        return result

    def wine(self, argv, log_name, environment=None):
        """Starts a Windows program (a path on this machine) with its arguments, with what
        environment adds to the session's."""
        return self.start([self._wine, *map(str, argv)], log_name, environment)
