#!/usr/bin/python3
"""The developers' commands as CI and a maintainer run them, each copied into a scratch tree of
its own beside stand-ins for what it drives:

- scripts/test.sh with stand-in stages (workflow presets of a CMake project that passes, fails
  its tests or fails to configure): every stage named runs, each ends in one line, and the exit
  status is 1 unless every stage passed, so that CI never goes green with a failed stage;
- scripts/release.sh in a git clone: what can fail at once (a tree with changes, a commit that
  is not the release's tag, a signing certificate that cannot be read) stops it before it
  installs any package (a stand-in deps.sh that records that it ran).

    commands_test.py SOURCE_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1) if __name__ == "__main__" else ".").resolve()

# A project whose one test ends as OUTCOME says (true or false), and that fails to configure
# when BREAK is set.
STAND_IN_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(StandIn NONE)
if(BREAK)
    message(FATAL_ERROR "a stand-in stage that does not configure")
endif()
enable_testing()
add_test(NAME outcome COMMAND ${CMAKE_COMMAND} -E ${OUTCOME})
"""
STAND_IN_STAGES = {"passes": {"OUTCOME": "true"}, "fails": {"OUTCOME": "false"},
                   "breaks": {"OUTCOME": "true", "BREAK": "ON"}}


def stand_in_presets():
    presets = {"version": 6, "configurePresets": [], "buildPresets": [], "testPresets": [],
               "workflowPresets": []}
    for name, variables in STAND_IN_STAGES.items():
        presets["configurePresets"].append({"name": name, "generator": "Ninja",
                                            "binaryDir": "${sourceDir}/build/${presetName}",
                                            "cacheVariables": variables})
        presets["buildPresets"].append({"name": name, "configurePreset": name})
        presets["testPresets"].append({"name": name, "configurePreset": name})
        presets["workflowPresets"].append({"name": name, "steps": [
            {"type": step, "name": name} for step in ("configure", "build", "test")]})
    return json.dumps(presets, indent=2)


def stand_in_deps(tree, status, record=None):
    """A scripts/deps.sh that ends with `status`, after writing its arguments to `record`."""
    script = tree / "scripts/deps.sh"
    line = f'echo "$@" >"{record}"\n' if record else ""
    script.write_text(f"#!/bin/sh\n{line}exit {status}\n")
    script.chmod(0o755)


def copy_command(tree, name):
    (tree / "scripts").mkdir(parents=True, exist_ok=True)
    shutil.copy2(SOURCE / "scripts" / name, tree / "scripts" / name)


def run(command, tree, environment=None):
    return subprocess.run(command, cwd=tree, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, env={**os.environ, **(environment or {})})


class TestCommand(unittest.TestCase):
    """scripts/test.sh's last lines and exit status for the stages named."""

    # The stages named, whether the packages install, the exit status, and the line that
    # test.sh's summary must give each stage.
    CASES = [
        (["passes"], 0, 0, {"passes": "passed in"}),
        (["fails"], 0, 1, {"fails": "failed in its test step"}),
        (["passes", "fails"], 0, 1, {"passes": "passed in", "fails": "failed in its test step"}),
        (["fails", "passes"], 0, 1, {"fails": "failed in its test step", "passes": "passed in"}),
        (["breaks"], 0, 1, {"breaks": "failed in its configure step"}),
        (["passes", "unknown"], 0, 1,
         {"passes": "passed in", "unknown": "not run: CMakePresets.json has no workflow preset"}),
        (["passes"], 1, 1, {"passes": "not run: the packages could not be installed"}),
    ]

    def test_ends_with_one_line_per_stage_and_fails_unless_all_passed(self):
        for stages, deps_status, status, lines in self.CASES:
            with self.subTest(stages=stages, deps=deps_status), \
                    tempfile.TemporaryDirectory() as scratch:
                tree = Path(scratch)
                copy_command(tree, "test.sh")
                stand_in_deps(tree, deps_status)
                (tree / "CMakeLists.txt").write_text(STAND_IN_PROJECT)
                (tree / "CMakePresets.json").write_text(stand_in_presets())
                result = run(["scripts/test.sh", *stages], tree)
                output = result.stdout + result.stderr
                self.assertEqual(result.returncode, status, output)
                summary = result.stdout.split("=== stages\n")[-1].splitlines()
                self.assertEqual([line.split()[0] for line in summary], stages, output)
                for line in summary:
                    stage, said = line.split(maxsplit=1)
                    self.assertTrue(said.startswith(lines[stage]), output)


class ReleaseCommand(unittest.TestCase):
    """scripts/release.sh stops at what can fail at once, before installing a package."""

    VERSION = "1.2.3"
    # How the clone differs from a release's, the arguments, the environment, and what
    # release.sh must say.
    CASES = [
        ("untagged", [], {}, f"HEAD is not the commit tagged v{VERSION}"),
        ("changed", [], {}, "the tree has changes that no commit holds"),
        ("changed", ["--untagged"], {}, "the tree has changes that no commit holds"),
        ("tagged elsewhere", [], {}, f"HEAD is not the commit tagged v{VERSION}"),
        ("unversioned", ["--untagged"], {}, "CMakeLists.txt names no version"),
        ("tagged", [], {"ZELPA_SIGN_PKCS12": "/nonexistent/zelpa.p12"},
         "ZELPA_SIGN_PKCS12 names no file that can be read"),
    ]

    def clone(self, tree, state):
        version = "" if state == "unversioned" else f" VERSION {self.VERSION}"
        (tree / "CMakeLists.txt").write_text(
            f'project(Zelpa{version} DESCRIPTION "stand-in" LANGUAGES CXX)\n')
        git = ["git", "-c", "user.name=test", "-c", "user.email=test@example.org"]
        run(git + ["init", "-q"], tree)
        run(git + ["add", "-A"], tree)
        run(git + ["commit", "-qm", "stand-in"], tree)
        if state == "tagged":
            run(git + ["tag", f"v{self.VERSION}"], tree)
        if state == "tagged elsewhere":
            run(git + ["tag", f"v{self.VERSION}"], tree)
            run(git + ["commit", "-qm", "after the tag", "--allow-empty"], tree)
        if state == "changed":
            (tree / "uncommitted").write_text("a change\n")

    def test_stops_before_installing_packages(self):
        for state, arguments, environment, message in self.CASES:
            with self.subTest(state=state, arguments=arguments, environment=environment), \
                    tempfile.TemporaryDirectory() as scratch:
                tree, record = Path(scratch) / "clone", Path(scratch) / "deps-ran"
                copy_command(tree, "release.sh")
                stand_in_deps(tree, 1, record)
                self.clone(tree, state)
                result = run(["scripts/release.sh", *arguments], tree,
                             {"HOME": scratch, **environment})
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(record.exists(), "release.sh installed packages first")


if __name__ == "__main__":
    unittest.main()
