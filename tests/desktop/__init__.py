"""The tests' harness: how a test reaches a screen. The desktop that the tests of the real
program, the run command with no display and the start-up figures run it on: a virtual X server
and a session bus (xsession.sh), openbox and the accessibility bus on it (xsession), what a
person at that screen sees and does (pages); a runtime folder and a bus for a Wayland compositor
of a test's own (waylandsession.sh); Windows programs under Wine, with no display (wine-run.sh)
or on that desktop (winesession), in the machine's Wine prefix (wineprefix), started again only
when Wine did not start them (winerun); and the CMake functions that put a test on one of these
(ZelpaQTest.cmake, ZelpaWine.cmake). It calls nothing of scripts/ or cmake/. Found through tests/
on the Python path: pytest.ini puts it there for pytest, PYTHONPATH for the scripts.
"""
