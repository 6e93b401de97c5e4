#!/usr/bin/python3
"""Zelpa on a virtual X server with a window manager, where things go wrong: closed while the
error box is open or while a count runs, started with arguments it does not take, given a
megabyte to count. Closed, the program must end with exit code 0 and leave nothing running;
the window is closed the way a task bar closes it: the window manager is asked to close the
main window (wmctrl), and asks the program in turn. Arguments must change nothing. A megabyte
pasted from the clipboard must come back whole in the error box, and the window must count
again afterwards.

    failurepaths_test.py ZELPA OUTPUT_DIR [unittest options]

The logs of the session's processes go to OUTPUT_DIR/logs.
"""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))

import xsession  # noqa: E402  (found through the path above)
from xsession import wait_until  # noqa: E402

# An amount whose enumeration takes seconds (about 4 s on a fast machine), so that the close
# request surely arrives while it runs.
LONG_COUNT = "12000"
# Long enough for any count this test starts to finish.
EXIT_TIMEOUT = 120.0
# Laying out a megabyte of text takes the error box seconds.
MEGABYTE_BOX_TIMEOUT = 60.0
# Arguments of every kind; Qt's own options (-style, -platform) are left out, Qt may act on them.
ARGUMENTS = ["100", "--help", "-v", "--amount=5", "/etc/passwd", "hrubá sílá", ""]


class FailurePathsTest(unittest.TestCase):
    executable = None
    output = None

    @classmethod
    def setUpClass(cls):
        cls.session = xsession.XSession(log_dir=cls.output / "logs")
        cls.session.__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def start(self, arguments=()):
        self.zelpa = xsession.Zelpa(self.session, self.executable,
                                    f"{self._testMethodName}.log", arguments)
        self.addCleanup(self.zelpa.stop)

    def ask_window_manager_to_close(self):
        closed = self.session.run("wmctrl", "-i", "-c", hex(self.zelpa.window))
        self.assertIsNotNone(closed, "wmctrl could not ask the window manager to close")

    def paste(self, text):
        """Puts the text on the clipboard, for one request, and pastes it into the amount."""
        subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1"], input=text.encode(),
                       env=self.session.env, check=True, timeout=xsession.STEP_TIMEOUT)
        self.zelpa.enter_amount("")
        self.zelpa.desktop.key("ctrl+v")
        wait_until(lambda: len(self.zelpa.amount()) == len(text), "the pasted text")

    def assert_ends_with_0_and_leaves_nothing(self, timeout=xsession.STEP_TIMEOUT):
        wait_until(lambda: not self.zelpa.running(), "Zelpa to end", timeout)
        self.assertEqual(self.zelpa.wait_for_exit(), 0)
        self.assertEqual(xsession.live_members(self.zelpa.pid), [])

    def test_closing_the_window_while_the_error_box_is_open_ends_with_0(self):
        self.start()
        self.zelpa.enter_amount("abc")
        self.zelpa.press_count()
        self.zelpa.wait_for_error_box()
        self.ask_window_manager_to_close()
        self.assert_ends_with_0_and_leaves_nothing()

    def test_closing_the_window_while_a_count_runs_ends_with_0_once_it_is_done(self):
        self.start()
        self.zelpa.pick("hrubá sílá")
        self.zelpa.enter_amount(LONG_COUNT)
        self.zelpa.press_count()
        # The window answers nothing while it counts, so nothing here asks it anything.
        self.ask_window_manager_to_close()
        self.assertTrue(self.zelpa.running(), "the count ended before the close was asked for")
        self.assert_ends_with_0_and_leaves_nothing(EXIT_TIMEOUT)

    def test_arguments_change_nothing(self):
        self.start(ARGUMENTS)
        self.assertEqual(self.zelpa.caption(), "Zelpa")
        self.assertEqual(self.zelpa.amount(), "")
        self.assertEqual(self.zelpa.selected_method(), "optimalizace")
        self.assertEqual((self.zelpa.count_text(), self.zelpa.time_text()), ("0", ""))
        self.zelpa.enter_amount("100")
        self.zelpa.press_count()
        self.zelpa.wait_for_count("292")
        self.assertEqual(self.zelpa.close_with_alt_f4(), 0)


    def test_a_pasted_megabyte_comes_back_whole_in_the_error_box_and_the_window_counts_after(self):
        self.start()
        megabyte = "9" * (1 << 20)
        self.paste(megabyte)
        self.zelpa.press_count()
        window = wait_until(self.zelpa.other_window, "the error box", MEGABYTE_BOX_TIMEOUT)
        box = xsession.ErrorBox(self.zelpa, window)
        self.assertEqual(box.text(), f"'{megabyte}' is not a valid integer value.")
        box.press_ok()
        self.zelpa.enter_amount("100")
        self.zelpa.press_count()
        self.zelpa.wait_for_count("292")


if __name__ == "__main__":
    xsession.run_end_to_end(FailurePathsTest, __doc__)
