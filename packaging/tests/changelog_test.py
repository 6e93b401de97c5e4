#!/usr/bin/python3
"""changelog.py makes of a changelog (changelog/CHANGELOG.md) the Debian changelog, the
AppStream releases and the newest release's date byte for byte as changelog/<case>/ holds them,
for a development build and for a release, and refuses a changelog that cannot describe the
build.

    changelog_test.py CHANGELOG_PY
"""

import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).with_name("changelog")
BUILD = ["--package-version", "1.1.0~dev+g0123456789ab", "--epoch", "1801234567",
         "--commit", "0123456789abcdef0123456789abcdef01234567", "--package", "zelpa",
         "--maintainer", "Zelpa developers <zelpa@example.org>"]
# The expected outputs' folder and the arguments that describe the build.
CASES = [
    ("development", ["--version", "1.1.0"]),
    ("release", ["--version", "1.1.0", "--release"]),
]
# A changelog, the arguments, and what the refusal names.
REFUSALS = [
    ("## [1.1.0] - 2027-02-28\n", ["--version", "2.0.0", "--release"],
     "has no section for the release 2.0.0"),
    ("## [1.1.0] - 2027-02-28\n## [1.0.0]\n", ["--version", "1.1.0"],
     "the section of 1.0.0 has no date"),
]


def run(script, changelog, arguments, scratch):
    return subprocess.run([sys.executable, script, changelog, *arguments, *BUILD,
                           scratch / "changelog", scratch / "releases.xml"],
                          capture_output=True, text=True)


def check_case(script, case, arguments, scratch):
    result = run(script, HERE / "CHANGELOG.md", arguments, scratch)
    if result.returncode != 0:
        return [f"exit code {result.returncode}: {result.stderr.strip()}"]
    (scratch / "newest-date").write_text(result.stdout)
    return [f"{name} differs from {HERE / case / name}"
            for name in ("changelog", "releases.xml", "newest-date")
            if (scratch / name).read_bytes() != (HERE / case / name).read_bytes()]


def check_refusal(script, text, arguments, reason, scratch):
    changelog = scratch / "CHANGELOG.md"
    changelog.write_text(text)
    result = run(script, changelog, arguments, scratch)
    if result.returncode != 0 and reason in result.stderr:
        return []
    return [f"exit code {result.returncode}, said {result.stderr.strip()!r}, not {reason!r}"]


def main():
    script = sys.argv[1]
    checks = [(case, lambda scratch, case=case, arguments=arguments:
               check_case(script, case, arguments, scratch)) for case, arguments in CASES]
    for refusal in REFUSALS:
        checks.append((refusal[2], lambda scratch, refusal=refusal:
                       check_refusal(script, *refusal, scratch)))
    failures = 0
    for name, check in checks:
        with tempfile.TemporaryDirectory() as folder:
            problems = check(Path(folder))
        print(f"FAIL [{name}]: {'; '.join(problems)}" if problems else f"ok   [{name}]")
        failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
