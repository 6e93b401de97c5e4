#!/usr/bin/python3
"""Zelpa end to end: the real program on a virtual X server with a window manager, used as a
person would use it. xdotool types and clicks; the accessibility bus tells what the window
shows, and the window manager where it stands.

    window_test.py ZELPA OUTPUT_DIR [unittest options]

Screenshots of the window after a count and of the error box go to OUTPUT_DIR, the logs of the
session's processes to OUTPUT_DIR/logs.
"""

import shutil
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))

import xsession  # noqa: E402  (found through the path above)
from xsession import wait_until  # noqa: E402

SCREEN = (800, 600)
# The outer size of the window, centred on the screen above: ((800 - 392) / 2, (600 - 102) / 2).
FRAME = (204, 249, 392, 102)
ERROR = " is not a valid integer value."


def eventually(read, expected):
    """What read() gives once it gives the expected value, or at the time-out if it never
    does: for what settles a moment after it is asked for, such as focus and geometry."""
    seen = []

    def matches():
        seen.append(read())
        return seen[-1] == expected

    try:
        wait_until(matches, f"{expected!r}")
    except TimeoutError:
        pass
    return seen[-1]


class ZelpaWindowTest(unittest.TestCase):
    executable = None
    output = None

    @classmethod
    def setUpClass(cls):
        cls.session = xsession.XSession(*SCREEN, log_dir=cls.output / "logs")
        cls.session.__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def setUp(self):
        self.zelpa = self.start(self.executable)

    def start(self, executable):
        zelpa = xsession.Zelpa(self.session, executable, f"{self._testMethodName}.log")
        self.addCleanup(zelpa.stop)
        return zelpa

    def assert_focus_moves_to(self, control):
        expected = xsession.describe(control)
        self.assertEqual(eventually(self.zelpa.focus, expected), expected)

    def assert_shows(self, count, time):
        self.assertEqual((self.zelpa.count_text(), self.zelpa.time_text()), (count, time))

    def count(self, amount, expected, press):
        """Enters the amount, starts the count with press() and waits for the count shown."""
        self.assertNotEqual(self.zelpa.count_text(), expected, "a new count must change the label")
        self.zelpa.enter_amount(amount)
        press()
        self.zelpa.wait_for_count(expected)

    def keep(self, screenshot):
        print(f"screenshot: {screenshot}", file=sys.stderr)

    def test_opens_captioned_zelpa_392_by_102_centred_with_the_focus_in_the_amount(self):
        zelpa = self.zelpa
        self.assertEqual(zelpa.desktop.screen_size(), SCREEN)
        self.assertEqual(zelpa.caption(), "Zelpa")
        self.assertEqual(eventually(zelpa.frame_geometry, FRAME), FRAME)
        self.assert_focus_moves_to(zelpa.amount_field())
        self.assertEqual(zelpa.amount(), "")
        self.assertEqual(zelpa.selected_method(), "optimalizace")
        self.assert_shows("0", "")

    def test_counts_with_the_method_picked_last(self):
        rows = [
            # (method to pick, none for the one selected at start; amount; count)
            (None, "1000", "801451"),
            ("hrubá sílá", "100", "292"),
            ("optimalizace", "2000", "11712101"),
        ]
        for method, amount, expected in rows:
            with self.subTest(method=method or "at start", amount=amount):
                if method:
                    self.zelpa.pick(method)
                self.count(amount, expected, self.zelpa.press_count)
                self.assertRegex(self.zelpa.time_text(), xsession.ELAPSED_TIME)
                if method is None:
                    self.keep(self.zelpa.screenshot(self.output / "window.png"))

    def test_an_invalid_amount_shows_the_error_box_and_after_ok_the_window_counts_again(self):
        for text in ["", "abc", "<b>x</b>"]:
            with self.subTest(amount=text):
                self.zelpa.enter_amount(text)
                self.zelpa.press_count()
                box = self.zelpa.wait_for_error_box()
                seen = (box.caption(), box.text(), box.buttons())
                behind = (self.zelpa.count_text(), self.zelpa.time_text())
                if text == "abc":
                    self.keep(box.screenshot(self.output / "error-box.png"))
                box.press_ok()
                # The box bears the title taken from the name of the executable, zelpa.
                self.assertEqual(seen, ("zelpa", f"'{text}'{ERROR}", ["OK"]))
                self.assertEqual(behind, ("0", "pracuji..."))
                self.assert_focus_moves_to(self.zelpa.button())
        self.count("100", "292", self.zelpa.press_count)

    def test_the_error_box_and_the_task_bar_bear_the_title_taken_from_the_executable(self):
        # Everything from the first full stop on is dropped, the rest after the first letter
        # goes to lower case; the window's own caption stays "Zelpa".
        copy = self.output / "PENIZE.e2e.bin"
        shutil.copy2(self.executable, copy)
        self.addCleanup(copy.unlink)
        self.zelpa.stop()
        self.zelpa = self.start(copy)
        self.assertEqual(self.zelpa.caption(), "Zelpa")
        # A task bar names the application by its class and the window's icon name.
        names = [self.zelpa.desktop.text_property(self.zelpa.window, atom)[-1:]
                 for atom in ("WM_CLASS", "_NET_WM_ICON_NAME")]
        self.assertEqual(names, [["Penize"], ["Penize"]])
        self.zelpa.enter_amount("x")
        self.zelpa.press_count()
        box = self.zelpa.wait_for_error_box()
        self.assertEqual((box.caption(), box.text()), ("Penize", f"'x'{ERROR}"))
        box.press_ok()

    def test_enter_in_the_amount_and_escape_start_nothing(self):
        zelpa = self.zelpa
        zelpa.enter_amount("100")
        # Each key is followed by one whose effect shows, so the first has been handled by
        # the time the second is seen.
        zelpa.desktop.key("Return")
        zelpa.desktop.type("5")
        wait_until(lambda: zelpa.amount() == "1005", "the amount 1005")
        zelpa.desktop.key("Escape")
        zelpa.desktop.type("0")
        wait_until(lambda: zelpa.amount() == "10050", "the amount 10050")
        zelpa.desktop.key("Tab")
        self.assert_focus_moves_to(zelpa.button())
        zelpa.desktop.key("Escape")
        zelpa.desktop.key("Tab")
        self.assert_focus_moves_to(zelpa.method("optimalizace"))
        self.assert_shows("0", "")
        self.assertTrue(zelpa.running())
        self.assertEqual(zelpa.desktop.visible_windows(zelpa.pid), [zelpa.window])

    def test_enter_and_space_on_the_focused_button_count(self):
        rows = [("Return", "100", "292"), ("KP_Enter", "1000", "801451"), ("space", "5", "2")]
        for key, amount, expected in rows:
            with self.subTest(key=key):

                def press():
                    self.zelpa.desktop.key("Tab")
                    self.assert_focus_moves_to(self.zelpa.button())
                    self.zelpa.desktop.key(key)

                self.count(amount, expected, press)

    def test_tab_goes_from_the_amount_to_the_button_to_the_selected_method_and_back(self):
        zelpa = self.zelpa
        for method in ["optimalizace", "hrubá sílá"]:
            with self.subTest(selected=method):
                zelpa.pick(method)
                zelpa.enter_amount("")
                self.assert_focus_moves_to(zelpa.amount_field())
                for control in [zelpa.button(), zelpa.method(method), zelpa.amount_field()]:
                    zelpa.desktop.key("Tab")
                    self.assert_focus_moves_to(control)

    def test_alt_f4_ends_the_program_with_exit_code_0(self):
        self.assertEqual(self.zelpa.close_with_alt_f4(), 0)


if __name__ == "__main__":
    xsession.run_end_to_end(ZelpaWindowTest, __doc__)
