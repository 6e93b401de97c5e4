"""The README's run and package commands on a machine that has only what scripts/deps.sh run
installs: a root made of this machine's own files of the run list's packages, their dependencies
and Debian's base system, nothing else. A package that building, packaging or running needs but
the run list lacks is missing there, so the commands fail as they would on a fresh Debian.

    fresh_root.py SOURCE_DIR SCRATCH_DIR

Needs root (a mount namespace and chroot); without it, it says so and exits with 77 (skipped).
The root's files are hard links to this machine's and the root is mounted read-only inside the
namespace: only its scratch folders and the copy of the source tree can be written there.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

SKIPPED = 77
DPKG = Path("/var/lib/dpkg")
# What the README's two commands print when they have worked: run.sh the count that it read off
# the window, the package workflow the package it made.
EXPECTED_COUNT = "801451"
# Folders that programs write to while they run, each a scratch folder of its own in the root.
SCRATCH_FOLDERS = ["tmp", "run", "root", "var/tmp", "var/cache", "var/lib/xkb"]
# What a user of a fresh Debian has besides the base system: git, to fetch the source.
USER_PACKAGES = ["git"]
# What the installation of packages made that no package lists: the users, the machine's id,
# and the caches that dpkg's triggers compile from the files of the packages installed (the
# same wherever those packages are).
GENERATED_FILES = ["/etc/passwd", "/etc/group", "/etc/shadow", "/etc/gshadow",
                   "/etc/machine-id", "/usr/share/glib-2.0/schemas/gschemas.compiled",
                   "/usr/lib/*/gio/modules/giomodule.cache",
                   "/usr/lib/*/gdk-pixbuf-2.0/*/loaders.cache",
                   "/usr/share/icons/*/icon-theme.cache", "/usr/share/mime/**"]


def run_list(source):
    """The packages under [run] in scripts/packages.txt."""
    packages, heading = [], None
    for line in (source / "scripts/packages.txt").read_text().splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            heading = line[1:-1]
        elif line and not line.startswith("#") and heading == "run":
            packages.append(line.split()[0])
    return packages


def installed_packages():
    """Each installed package's fields from dpkg's status file, by name."""
    packages = {}
    for paragraph in (DPKG / "status").read_text().split("\n\n"):
        fields, key = {}, None
        for line in paragraph.splitlines():
            if line.startswith((" ", "\t")) and key:
                fields[key] += " " + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields.get("Status", "").endswith(" installed"):
            packages[fields["Package"]] = fields
    return packages


def providers(packages):
    """Which installed packages provide each name, their own included."""
    provided = {name: [name] for name in packages}
    for name, fields in packages.items():
        for entry in filter(None, fields.get("Provides", "").split(",")):
            provided.setdefault(bare_name(entry), []).append(name)
    return provided


def bare_name(entry):
    """The package name of a relation such as 'python3:any (>= 3.11)'."""
    return re.split(r"[\s(:]", entry.strip(), maxsplit=1)[0]


def needed_by(fields, provided):
    """The installed packages that a package's Depends and Pre-Depends take: of alternatives,
    the first that is installed, as apt picks on a fresh machine."""
    relations = ", ".join(filter(None, [fields.get("Pre-Depends"), fields.get("Depends")]))
    for relation in filter(None, (r.strip() for r in relations.split(","))):
        for alternative in relation.split("|"):
            found = provided.get(bare_name(alternative))
            if found:
                yield found[0]
                break


def closure(roots, packages):
    provided = providers(packages)
    wanted, queue = set(), list(roots)
    while queue:
        name = queue.pop()
        if name in wanted:
            continue
        if name not in packages:
            raise SystemExit(f"{name} is on the list but not installed here")
        wanted.add(name)
        queue.extend(needed_by(packages[name], provided))
    return wanted


def base_system(packages):
    """Debian's base system, as debootstrap lays it: the essential and required packages."""
    return [name for name, fields in packages.items()
            if fields.get("Essential") == "yes" or fields.get("Priority") == "required"]


def package_paths(name, fields):
    for list_name in (f"{name}.list", f"{name}:{fields.get('Architecture')}.list"):
        listing = DPKG / "info" / list_name
        if listing.exists():
            return listing.read_text().splitlines()
    return []


def alternative_links():
    """The links that update-alternatives made: each alternative's master and slave links, and
    the links in /etc/alternatives that they point through."""
    links = []
    for admin in (DPKG / "alternatives").iterdir():
        lines = admin.read_text().splitlines()
        links.append(lines[1])
        index = 2
        while index + 1 < len(lines) and lines[index]:
            links.append(lines[index + 1])
            index += 2
    return links + [str(path) for path in Path("/etc/alternatives").iterdir()]


def place(root, path):
    """Puts this machine's `path` into `root` as it is here: a folder, a link or a hard link."""
    source = Path(path)
    target = root / path.lstrip("/")
    if not os.path.lexists(source) or os.path.lexists(target):
        return
    target.parent.mkdir(parents=True, exist_ok=True)
    if source.is_symlink():
        target.symlink_to(os.readlink(source))
    elif source.is_dir():
        target.mkdir()
    else:
        os.link(source, target)


def make_root(root, packages, wanted):
    # The merged /usr: /bin, /lib and the like are links into /usr, as here.
    for entry in Path("/").iterdir():
        if entry.is_symlink() and entry.is_dir():
            (root / entry.resolve().relative_to("/")).mkdir(parents=True, exist_ok=True)
            place(root, str(entry))
    for name in sorted(wanted):
        for path in package_paths(name, packages[name]):
            place(root, path)
    # What the packages' installation made that no package lists.
    generated = [str(path) for pattern in GENERATED_FILES
                 for path in Path("/").glob(pattern.lstrip("/"))]
    for path in alternative_links() + generated:
        place(root, path)
    for path in DPKG.rglob("*"):
        place(root, str(path))
    for folder in SCRATCH_FOLDERS + ["proc", "dev", "src"]:
        (root / folder).mkdir(parents=True, exist_ok=True)
    subprocess.run(["ldconfig", "-r", str(root)], check=True)


def copy_source(source, copy):
    files = subprocess.run(["git", "-C", str(source), "ls-files", "-z"], check=True,
                           capture_output=True).stdout.decode().split("\0")
    for name in filter(None, files):
        target = copy / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / name, target, follow_symlinks=False)


def run_in_root(root, source_copy, commands):
    """Runs `commands` with bash in the root, in a namespace of mounts, processes and network
    of its own (so that its virtual X server is alone on its display numbers)."""
    mounts = [
        "mount --make-rprivate /",
        f"mount --bind {root} {root}",
        f"mount -o remount,bind,ro {root}",
        f"mount --rbind /dev {root}/dev",
        f"mount -t proc proc {root}/proc",
        f"mount --bind {source_copy} {root}/src",
    ] + [f"mount -t tmpfs tmpfs {root}/{folder}" for folder in SCRATCH_FOLDERS]
    inner = ["/usr/bin/env", "-i", "HOME=/root", "LANG=C.UTF-8",
             "PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
             "/bin/bash", "-euo", "pipefail", "-c", f"cd /src && {commands}"]
    script = " && ".join(mounts) + ' && exec chroot "$0" "$@"'
    return subprocess.run(["unshare", "--mount", "--pid", "--net", "--fork", "--kill-child",
                           "sh", "-c", script, str(root)] + inner, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True)


def main():
    source, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    if os.geteuid() != 0:
        print("skipped: making the fresh root needs root (a mount namespace and chroot)")
        return SKIPPED
    shutil.rmtree(scratch, ignore_errors=True)
    root, source_copy = scratch / "root", scratch / "src"
    packages = installed_packages()
    wanted = closure(run_list(source) + base_system(packages) + USER_PACKAGES, packages)
    make_root(root, packages, wanted)
    copy_source(source, source_copy)
    print(f"a root of {len(wanted)} packages: the run list's, their dependencies and the base")

    result = run_in_root(root, source_copy,
                         "scripts/run.sh && cmake --workflow --preset package && "
                         "ls build/release/zelpa_*.deb")
    print(result.stdout[-6000:])
    print(result.stderr[-6000:], file=sys.stderr)
    if result.returncode != 0:
        print(f"the README's commands failed (exit status {result.returncode}) with only the "
              "run list's packages: a package they need is missing from [run] in "
              "scripts/packages.txt", file=sys.stderr)
        return 1
    if EXPECTED_COUNT not in result.stdout:
        print(f"scripts/run.sh did not print the count {EXPECTED_COUNT}", file=sys.stderr)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
