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

import pytest

from desktop.pages import Desktop
from desktop import xsession
from installation import INSTALL_TIMEOUT, MODES, UNINSTALL_KEY, check_installation
from zip_test import ZelpaUnderWine, read_text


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

    # What "Apps & features" runs to uninstall it without asking. It returns once Zelpa, its
    # shortcut and its entry are gone, with nothing left in the temporary folder; only
    # Uninstall.exe, which cannot go while it runs, and the folders that hold it go a moment
    # after.
    uninstaller, switch = re.fullmatch(r'"(.+)" (/S)', entry["QuietUninstallString"][1]).groups()
    assert windows.run([uninstaller, switch], unelevated)[0] == 0
    lingering = [windows.unix_path(windows.expand(MODES[mode]["folder"])) / "Uninstall.exe"]
    lingering += [lingering[0].parent]
    if MODES[mode]["made folders"]:
        lingering += [windows.unix_path(windows.expand(MODES[mode]["made folders"]))]
    root = windows.drive_c().resolve()
    assert windows.files() - files_before <= {str(path.resolve().relative_to(root))
                                              for path in lingering}
    assert windows.registry_values(rf"{MODES[mode]['root']}\{UNINSTALL_KEY}") is None
    windows.wait_for_all_programs_to_end()
    assert sorted(windows.files() - files_before) == []
    registry_after = windows.registry_entries()
    assert [entry for entry in registry_after if entry not in registry_before] == []
    # Nor any key gone that was there before, such as the key of all entries.
    assert [entry for entry in registry_before if entry not in registry_after] == []


@pytest.mark.parametrize("kept", [[], ["Apps/notes.txt"]], ids=["new parents", "a parent in use"])
def test_the_uninstall_removes_the_parent_folders_made_for_the_chosen_folder_when_empty(
        windows, installer, kept):
    """Installed for all users in C:\\Apps\\Tools\\Zelpa, where Apps may hold a file already:
    the uninstall removes Tools, and Apps where the installer made it."""
    root = windows.drive_c()
    for name in kept:
        (root / name).parent.mkdir()
        (root / name).write_text("kept")
    files_before = windows.files()
    assert windows.run([installer, "/S", r"/D=C:\Apps\Tools\Zelpa"]) == (0, "")
    assert (root / "Apps/Tools/Zelpa/Zelpa.exe").is_file()
    assert windows.run([r"C:\Apps\Tools\Zelpa\Uninstall.exe", "/S"])[0] == 0
    windows.wait_for_all_programs_to_end()
    assert windows.files() == files_before
    for name in kept:
        (root / name).unlink()
        (root / name).parent.rmdir()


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
