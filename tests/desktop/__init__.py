"""The desktop that the tests of the real program, and the scripts that show its window, run
it on: openbox and the accessibility bus on the virtual X server of xsession.sh
(xsession), what a person at that screen sees and does (pages), and Windows programs under
Wine there (winesession, wineprefix). Found through tests/ on the Python path: pytest.ini
puts it there for pytest, PYTHONPATH for the scripts.
"""
