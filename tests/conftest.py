"""What the tests of the real program share: the program and the folder for their output
(--zelpa, --output), the desktop they run on, and the program started on it for each test.
"""

from pathlib import Path

import pytest

from desktop import xsession
from desktop.pages import Zelpa


def pytest_addoption(parser):
    parser.addoption("--zelpa", required=True, help="the zelpa program")
    parser.addoption("--output", required=True,
                     help="the folder for screenshots, and for the logs in its logs/")


@pytest.fixture(scope="session")
def executable(pytestconfig):
    return pytestconfig.getoption("zelpa")


@pytest.fixture(scope="session")
def output(pytestconfig):
    folder = Path(pytestconfig.getoption("output")).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    return folder


@pytest.fixture(scope="session")
def session(output):
    """openbox and the accessibility bus, for all the tests of a run."""
    try:
        with xsession.Session(output / "logs") as started:
            yield started
    except xsession.DisplayUnusable as error:
        pytest.exit(str(error), returncode=xsession.DISPLAY_UNUSABLE)


@pytest.fixture
def start_zelpa(session, executable, request):
    """Starts a program on the desktop, by default Zelpa with no arguments, with what
    environment adds to the desktop's environment, and waits for its window; it is ended after
    the test if it still runs."""
    started = []

    def start(program=executable, arguments=(), environment=None):
        started.append(Zelpa(session, program, f"{request.node.name}.log", arguments,
                             environment))
        return started[-1]

    yield start
    for zelpa in started:
        zelpa.stop()


@pytest.fixture
def zelpa(start_zelpa):
    return start_zelpa()
