#!/usr/bin/python3
"""The zip for Windows users end to end: its own Zelpa.exe under Wine, on a virtual X server with
a window manager, used as a person would. xdotool types and presses keys, the window manager
tells which windows are shown and where, and what the window shows is read off a screenshot
with tesseract, since no accessibility bridge reaches into Wine.

    zip_test.py WINE WINESERVER ZIP OUTPUT_DIR [unittest options]

Screenshots go to OUTPUT_DIR, the session's logs to OUTPUT_DIR/logs.
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

from winesession import WineSession, xsession
from xsession import wait_until

SCREEN = (800, 600)
# Wine's start-up of a program in a fresh prefix copy takes a few seconds.
START_TIMEOUT = 60.0


def read_text(image, output):
    """The words tesseract reads in a screenshot, one space between each. It reads the window's
    8-point text poorly at its own size, so the picture is scaled up three times in grey first,
    and taken as scattered text, as the labels of a window are."""
    scaled = output / f"{image.stem}-x3.png"
    subprocess.run(["convert", str(image), "-resize", "300%", "-colorspace", "Gray", str(scaled)],
                   check=True)
    text = subprocess.run(["tesseract", str(scaled), "stdout", "--psm", "11"],
                          capture_output=True, text=True, check=True).stdout
    return " ".join(text.split())


class ZelpaUnderWine:
    """Zelpa.exe started under Wine, and its windows as the window manager shows them."""

    def __init__(self, session, exe, log_name):
        self.session = session
        self.desktop = xsession.Desktop(session)
        self.process = session.wine([exe], log_name)
        self.window = wait_until(lambda: self.shown_windows()[0] if self.shown_windows() else None,
                                 "the window of Zelpa.exe", START_TIMEOUT)

    def shown_windows(self):
        """The shown top-level windows of the program, oldest first."""
        found = self.session.run("xdotool", "search", "--onlyvisible", "--classname", "zelpa.exe")
        return sorted(int(window) for window in found.split()) if found else []

    def activate(self, window):
        self.session.run("xdotool", "windowactivate", "--sync", str(window))

    def read(self, window, path):
        shot = self.desktop.screenshot(self.desktop.frame_geometry(window), path)
        return read_text(shot, path.parent)

    def wait_for_exit(self):
        return self.process.wait(timeout=xsession.STEP_TIMEOUT)


class ZipTest(unittest.TestCase):
    wine = wineserver = zip = output = None

    @classmethod
    def setUpClass(cls):
        unpacked = Path(tempfile.mkdtemp(prefix="zelpa-zip-"))
        cls.addClassCleanup(shutil.rmtree, unpacked, ignore_errors=True)
        with zipfile.ZipFile(cls.zip) as archive:
            archive.extractall(unpacked)
        cls.exe = unpacked / cls.zip.stem / "Zelpa.exe"
        cls.session = WineSession(cls.wine, cls.wineserver, *SCREEN, log_dir=cls.output / "logs")
        cls.session.__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def start(self):
        zelpa = ZelpaUnderWine(self.session, self.exe, f"{self._testMethodName}.log")
        self.addCleanup(self.session.stop, zelpa.process)
        return zelpa

    def count(self, zelpa, amount):
        """Types the amount into the field that has the focus at start, then presses the button
        with the keyboard, as the tab order leads to it."""
        zelpa.activate(zelpa.window)
        if amount:
            zelpa.desktop.type(amount)
        zelpa.desktop.key("Tab")
        zelpa.desktop.key("space")

    def test_window_is_captioned_zelpa(self):
        # Where it stands and its outer size, as Windows reports them, are the widget tests' to
        # check: the window manager's frame around a window of Wine's differs by a few pixels.
        zelpa = self.start()
        self.assertEqual(zelpa.desktop.caption(zelpa.window), "Zelpa")

    def test_1000_counts_801451_on_the_screen(self):
        zelpa = self.start()
        self.count(zelpa, "1000")
        shot = self.output / "count-1000.png"
        wait_until(lambda: "801451" in zelpa.read(zelpa.window, shot),
                   lambda: f"801451 in the window; tesseract read "
                           f"{read_text(shot, self.output)!r}")

    def test_empty_amount_brings_up_the_error_box_captioned_zelpa(self):
        zelpa = self.start()
        self.count(zelpa, "")
        box = wait_until(lambda: next((window for window in zelpa.shown_windows()
                                       if window != zelpa.window), None), "the error box")
        self.assertEqual(zelpa.desktop.caption(box), "Zelpa")
        text = zelpa.read(box, self.output / "error-box.png")
        self.assertIn("is not a valid integer value.", text)
        zelpa.desktop.key("Return")
        wait_until(lambda: zelpa.shown_windows() == [zelpa.window], "the error box to close")

    def test_closing_the_window_ends_the_process_with_exit_code_0(self):
        zelpa = self.start()
        zelpa.activate(zelpa.window)
        zelpa.desktop.key("alt+F4")
        self.assertEqual(zelpa.wait_for_exit(), 0)


def main():
    wine, wineserver, zip_path, output, *unittest_args = sys.argv[1:]
    ZipTest.wine, ZipTest.wineserver = wine, wineserver
    ZipTest.zip = Path(zip_path)
    ZipTest.output = Path(output)
    ZipTest.output.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *unittest_args], verbosity=2)


if __name__ == "__main__":
    main()
