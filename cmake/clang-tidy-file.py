"""Runs clang-tidy on one source file of the compile database, and on success writes the files
that its compile command reads as a depfile for the build's stamp of that check:

    clang-tidy-file.py BUILD_DIR SOURCE STAMP DEPFILE CLANG_TIDY [CLANG_TIDY_ARGS...]

The build runs the check again only when the source, a header it includes (the depfile), the
rules or the compile database change, so that a run finds what a run over every file finds.
"""

import json
import shlex
import subprocess
import sys
from pathlib import Path


def compile_entry(build_dir, source):
    for entry in json.loads((build_dir / "compile_commands.json").read_text()):
        if Path(entry["directory"], entry["file"]).resolve() == source:
            return entry
    raise SystemExit(f"{source} is not in {build_dir}/compile_commands.json")


def dependency_command(entry, stamp, depfile):
    """The compile command of `entry` made to list what it reads (-M) instead of compiling."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            command.append(word)
    return command + ["-M", "-MT", str(stamp), "-MF", str(depfile)]


def main():
    build_dir, source = Path(sys.argv[1]), Path(sys.argv[2]).resolve()
    stamp, depfile, tidy = Path(sys.argv[3]), Path(sys.argv[4]), sys.argv[5:]
    entry = compile_entry(build_dir, source)
    checked = subprocess.run(tidy + ["-p", str(build_dir), str(source)])
    if checked.returncode != 0:
        return checked.returncode
    subprocess.run(dependency_command(entry, stamp, depfile), cwd=entry["directory"], check=True)
    stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
