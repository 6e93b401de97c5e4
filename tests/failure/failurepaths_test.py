"""Zelpa on a virtual X server with a window manager, where things go wrong: closed while the
error box is open or while a count runs, started with arguments it does not take, given a
megabyte to count, started where its main window cannot be created. Closed, the program must
end with exit code 0 and leave nothing running; the window is closed the way a task bar closes
it: the window manager is asked to close the main window (wmctrl), and asks the program in
turn. Arguments must change nothing. A megabyte pasted from the clipboard must come back whole
in an error box that stays within the screen, and the window must count again afterwards. A
main window that cannot be created must bring up the "Application Error" box, and the program
must end with exit code 1 once it is closed.
"""

import os
import subprocess
from pathlib import Path

from desktop import xsession
from desktop.pages import ErrorBox, wait_until

# An amount whose enumeration takes seconds (about 4 s on a fast machine), so that the close
# request surely arrives while it runs.
LONG_COUNT = "12000"
# Long enough for any count this test starts to finish.
EXIT_TIMEOUT = 120.0
# A megabyte takes a sanitizer build on a busy machine seconds to convert and lay out.
MEGABYTE_BOX_TIMEOUT = 60.0
# Arguments of every kind, Qt's own options among them: the caption, the place, the direction,
# the style and the platform stay the program's.
ARGUMENTS = ["100", "-v", "--amount=5", "/etc/passwd", "hrubá sílá", "", "-qwindowtitle", "Hacked",
             "-geometry", "200x50+0+0", "-qwindowgeometry", "200x50+0+0", "-reverse", "-style",
             "fusion", "-platform", "offscreen"]
# The frame of the window centred on the session's screen of 1024 x 768.
CENTRED_FRAME = ((1024 - 392) // 2, (768 - 102) // 2, 392, 102)


def failed_window_environment():
    """What makes the creation of the main window fail: the library that tests/failure builds
    for it, preloaded. A sanitizer build's runtime then no longer comes first among the
    libraries, which the sanitizer allows when told."""
    sanitizer = [os.environ.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]
    return {"LD_PRELOAD": os.environ["ZELPA_FAILED_WINDOW"],
            "ASAN_OPTIONS": ":".join(filter(None, sanitizer))}


def live_members(group):
    """The processes of a process group that have not ended (zombies do not count)."""
    members = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        state, _, process_group = stat[stat.rindex(")") + 2:].split()[:3]
        if int(process_group) == group and state != "Z":
            members.append(int(entry.name))
    return members


def ask_window_manager_to_close(session, zelpa):
    closed = session.run("wmctrl", "-i", "-c", hex(zelpa.window))
    assert closed is not None, "wmctrl could not ask the window manager to close"


def paste(session, zelpa, text):
    """Puts the text on the clipboard, for one request, and pastes it into the amount."""
    subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1"], input=text.encode(),
                   env=session.env, check=True, timeout=xsession.STEP_TIMEOUT)
    zelpa.enter_amount("")
    zelpa.desktop.key("ctrl+v")
    wait_until(lambda: len(zelpa.amount()) == len(text), "the pasted text")


def assert_ends_with_0_and_leaves_nothing(zelpa, timeout=xsession.STEP_TIMEOUT):
    wait_until(lambda: not zelpa.running(), "Zelpa to end", timeout)
    assert zelpa.wait_for_exit() == 0
    assert live_members(zelpa.pid) == []


def test_closing_the_window_while_the_error_box_is_open_ends_with_0(session, zelpa):
    zelpa.enter_amount("abc")
    zelpa.press_count()
    zelpa.wait_for_error_box()
    ask_window_manager_to_close(session, zelpa)
    assert_ends_with_0_and_leaves_nothing(zelpa)


def test_closing_the_window_while_a_count_runs_ends_with_0_once_it_is_done(session, zelpa):
    zelpa.pick("hrubá sílá")
    zelpa.enter_amount(LONG_COUNT)
    zelpa.press_count()
    # The window answers nothing while it counts, so nothing here asks it anything.
    ask_window_manager_to_close(session, zelpa)
    assert zelpa.running(), "the count ended before the close was asked for"
    assert_ends_with_0_and_leaves_nothing(zelpa, EXIT_TIMEOUT)


def test_arguments_change_nothing(start_zelpa):
    zelpa = start_zelpa(arguments=ARGUMENTS)
    assert zelpa.caption() == "Zelpa"
    wait_until(lambda: zelpa.frame_geometry() == CENTRED_FRAME,
               lambda: f"the frame at {CENTRED_FRAME}, not {zelpa.frame_geometry()}")
    assert zelpa.amount() == ""
    assert zelpa.selected_method() == "optimalizace"
    assert (zelpa.count_text(), zelpa.time_text()) == ("0", "")
    zelpa.enter_amount("100")
    zelpa.press_count()
    zelpa.wait_for_count("292")
    assert zelpa.close_with_alt_f4() == 0


def test_a_main_window_that_cannot_be_created_ends_with_1_after_the_application_error_box(
        start_zelpa):
    # The box is the only window that the program shows.
    zelpa = start_zelpa(environment=failed_window_environment())
    box = ErrorBox(zelpa, zelpa.window)
    assert (box.caption(), box.text(), box.buttons()) == (
        "Application Error", "No window handle.", ["OK"])
    box.press_ok()
    assert zelpa.wait_for_exit() == 1
    assert live_members(zelpa.pid) == []


def test_a_pasted_megabyte_comes_back_whole_in_the_error_box_and_the_window_counts_after(
        session, zelpa):
    megabyte = "9" * (1 << 20)
    paste(session, zelpa, megabyte)
    zelpa.press_count()
    window = wait_until(zelpa.other_window, "the error box", MEGABYTE_BOX_TIMEOUT)
    box = ErrorBox(zelpa, window)
    assert box.text() == f"'{megabyte}' is not a valid integer value."
    left, top, width, height = zelpa.desktop.frame_geometry(window)
    screen_width, screen_height = zelpa.desktop.screen_size()
    assert 0 <= left and left + width <= screen_width, (left, width, screen_width)
    assert 0 <= top and top + height <= screen_height, (top, height, screen_height)
    box.press_ok()
    zelpa.enter_amount("100")
    zelpa.press_count()
    zelpa.wait_for_count("292")
