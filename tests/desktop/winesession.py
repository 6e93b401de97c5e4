"""Windows programs under Wine on the desktop of xsession (run under xsession.sh, which
gives it a virtual X server and a session bus of its own).

Each session runs in a copy of the machine's Wine prefix (wineprefix) of its own: tests that run
in parallel share no Wine server and no desktop. The copy links the prefix's files and copies
only the registry, the one part that Wine rewrites as it runs.
"""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from . import winerun, wineprefix, xsession

# Wine's start of a program in a fresh prefix takes some seconds.
START_TIMEOUT = 60.0
# What wine_started() makes of a program that ended before it showed what was awaited.
_ENDED = object()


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
        template = wineprefix.machine_prefix(self._wine, self._wineserver)
        super().__enter__()
        try:
            self._prefix = Path(tempfile.mkdtemp(prefix="zelpa-wine-")) / "prefix"
            copy_prefix(template, self._prefix)
            for font in self._fonts:
                shutil.copy(font, self._prefix / "drive_c" / "windows" / "Fonts")
            # Qt's own platform for Windows, not the X11 one the session names for Linux programs.
            self.env.update(wineprefix.environment(self._prefix), QT_QPA_PLATFORM="windows")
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

    def wine_started(self, argv, log_name, shown, what, timeout, environment=None):
        """Starts a Windows program like wine() and waits until shown() gives something other
        than None or False, or the program ends. Returns the process and what shown() gave, or
        None where the program ended first; a program still running at the timeout is stopped.
        Where Wine did not start it, it is started once more (winerun)."""
        return winerun.start_until_started(
            lambda: self._start_and_await(argv, log_name, shown, what, timeout, environment),
            argv[0])

    def wine_to_end(self, argv, log_name, timeout, environment=None):
        """Runs a Windows program to its end like wine_started() and returns its exit code."""
        process, _ = self.wine_started(argv, log_name, lambda: None,
                                       f"{Path(argv[0]).name} to end", timeout, environment)
        return process.returncode

    def _start_and_await(self, argv, log_name, shown, what, timeout, environment):
        """One start of wine_started(): what it returns, and whether Wine did not start the
        program."""
        process = self.wine(argv, log_name, environment)
        try:
            value = xsession.wait_until(
                lambda: shown() or (_ENDED if process.poll() is not None else None), what,
                timeout)
        except BaseException:
            self.stop(process)
            raise
        if value is not _ENDED:
            return (process, value), False
        log = (self._log_dir / log_name).read_text(errors="replace")
        return (process, None), winerun.not_started(process.returncode, log)
