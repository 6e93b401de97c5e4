"""What fresh_root.py tells of a run of the README's commands, from their exit status and
output: each failure its own cause, a missing package only where a command wanted one."""

import pytest

from fresh_root import MOUNTED, failure_cause

MISSING = "a package they need is missing from [run]"
OTHER = "and not for want of a package"
NO_NAMESPACE = "the root's namespace could not be set up"
NO_COUNT = "did not print the count"
COUNTED = "Možností: 801451\n"


@pytest.mark.parametrize("returncode, output, cause", [
    pytest.param(0, COUNTED, None, id="worked"),
    pytest.param(0, "Možností: 292\n", NO_COUNT, id="wrong count"),
    pytest.param(1, "", NO_NAMESPACE, id="mounts failed"),
    pytest.param(127, "bash: line 1: xdotool: command not found", MISSING,
                 id="program missing"),
    pytest.param(1, "/usr/bin/env: 'python3': No such file or directory", MISSING,
                 id="interpreter missing"),
    pytest.param(1, "vcl/forms.cpp:3:10: fatal error: GL/gl.h: No such file or directory",
                 MISSING, id="header missing"),
    pytest.param(1, "/usr/bin/ld: cannot find -lGL: No such file or directory", MISSING,
                 id="library missing"),
    pytest.param(1, "CMake Error at FindPackageHandleStandardArgs.cmake:230 (message):\n"
                 "  Could NOT find XKB (missing: XKB_LIBRARY XKB_INCLUDE_DIR)", MISSING,
                 id="required CMake package missing"),
    pytest.param(1, "  Could not find ZELPA_IMAGEMAGICK_CONVERT using the following names: "
                 "convert-im6.q16, convert", MISSING, id="required program missing"),
    pytest.param(1, "ModuleNotFoundError: No module named 'pyatspi'", MISSING,
                 id="python module missing"),
    pytest.param(1, "-- Could NOT find WrapVulkanHeaders (missing: Vulkan_INCLUDE_DIR)\n"
                 "ui/zelpa.cpp:12:5: error: 'Edit2' was not declared in this scope", OTHER,
                 id="compile error beside an optional package's status"),
    pytest.param(1, "FAIL: the window did not appear", OTHER, id="program failed"),
])
def test_tells_the_cause(returncode, output, cause):
    stdout = MOUNTED + "\n" + output if output else ""
    told = failure_cause(returncode, stdout, "")
    if cause is None:
        assert told is None
    else:
        assert told is not None and cause in told
        if cause == MISSING:
            assert output.splitlines()[-1] in told
