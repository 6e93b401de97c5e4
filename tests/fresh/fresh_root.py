"""The README's run and package commands on a machine that has only what scripts/deps.sh run
installs: a root made of this machine's own files of the run list's packages, their dependencies
and Debian's base system, nothing else. A package that building, packaging or running needs but
the run list lacks is missing there, so the commands fail as they would on a fresh Debian.

    fresh_root.py SOURCE_DIR SCRATCH_DIR

Needs root (a mount namespace and chroot); without it, or where the kernel gives no namespaces,
it says so and exits with 77 (skipped). The root's files are hard links to this machine's and the
root is mounted read-only inside the namespace: only its scratch folders and the copy of the
source tree can be written there. It runs in a chroot too (a debootstrap root, a build chroot),
where / is no mount point. When the commands fail, it tells why as far as their output shows:
a package missing from the run list only where a command failed for want of one.
"""

import contextlib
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


# The namespaces that the root runs in: mounts, processes and network of its own (so that its
# virtual X server is alone on its display numbers). unshare would make every mount private to
# the new namespace, which fails where / is no mount point; the root's own mounts are made
# private instead (private_mount_point).
UNSHARE = ["unshare", "--mount", "--pid", "--net", "--fork", "--kill-child",
           "--propagation", "unchanged"]
# What the root's script prints once its mounts are in place, before it enters the root.
MOUNTED = "fresh root: mounted"


def namespaces_refused():
    """unshare's complaint where the kernel gives this process none of those namespaces (a
    container without the right to make them, a kernel built without them), else None."""
    result = subprocess.run(UNSHARE + ["true"], capture_output=True, text=True)
    if result.returncode == 0:
        return None
    return result.stderr.strip() or f"exit status {result.returncode}"


@contextlib.contextmanager
def private_mount_point(path):
    """`path` bound onto itself and made private for as long as the root runs: a mount point
    whose mounts below stay in the namespace that makes them and reach no other. Where / is a
    mount point, --make-rprivate on it does as much inside the namespace alone; in a chroot
    nothing above the chroot's root can be reached, so the root is bound here, in this
    namespace, and unbound afterwards."""
    subprocess.run(["mount", "--bind", str(path), str(path)], check=True)
    try:
        subprocess.run(["mount", "--make-private", str(path)], check=True)
        yield
    finally:
        subprocess.run(["umount", str(path)], check=True)


def root_is_mount_point():
    """Whether / is a mount point here; in a chroot it is not."""
    try:
        mounts = Path("/proc/self/mountinfo").read_text().splitlines()
    except OSError:
        return False
    return any(line.split()[4] == "/" for line in mounts)


def run_in_root(root, source_copy, commands):
    """Runs `commands` with bash in the root, in namespaces of its own (UNSHARE)."""
    if root_is_mount_point():
        return run_in_namespace(root, source_copy, commands, ["mount --make-rprivate /"])
    with private_mount_point(root):
        return run_in_namespace(root, source_copy, commands, [])


def run_in_namespace(root, source_copy, commands, isolation):
    mounts = isolation + [
        f"mount --bind {root} {root}",
        f"mount -o remount,bind,ro {root}",
        f"mount --rbind /dev {root}/dev",
        f"mount -t proc proc {root}/proc",
        f"mount --bind {source_copy} {root}/src",
    ] + [f"mount -t tmpfs tmpfs {root}/{folder}" for folder in SCRATCH_FOLDERS]
    inner = ["/usr/bin/env", "-i", "HOME=/root", "LANG=C.UTF-8",
             "PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
             "/bin/bash", "-euo", "pipefail", "-c", f"cd /src && {commands}"]
    script = " && ".join(mounts + [f"echo '{MOUNTED}'"]) + ' && exec chroot "$0" "$@"'
    return subprocess.run(UNSHARE + ["sh", "-c", script, str(root)] + inner,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)


# Lines by which a command says that something a package would bring is not there: a program
# (bash, sh, env), a header, a library to link, a CMake package or program that was required
# (CMake's error messages are indented; "-- Could NOT find" is only the status of an optional
# one), a Python module, a Qt plugin.
WANTING = [re.compile(pattern) for pattern in [
    r": command not found$", r"^(/bin/)?sh: \d+: .*: not found$",
    r"^/usr/bin/env: .*: No such file or directory$",
    r"fatal error: .*: No such file or directory$", r"cannot find -l\S+",
    r"^\s+Could NOT find \S+", r"Could not find a (package )?configuration file",
    r"Could not find \S+ using the following names", r"No module named ",
    r"Could not (find|load) the Qt platform plugin",
]]


def failure_cause(returncode, stdout, stderr):
    """Why the README's commands failed, as far as their output tells, or None if they worked."""
    if MOUNTED not in stdout:
        return (f"the root's namespace could not be set up (exit status {returncode}): "
                "the commands never ran")
    if returncode != 0:
        wanting = [line for line in (stdout + "\n" + stderr).splitlines()
                   if any(pattern.search(line) for pattern in WANTING)]
        if wanting:
            return ("a package they need is missing from [run] in scripts/packages.txt: "
                    + "; ".join(dict.fromkeys(wanting)))
        return (f"the README's commands failed (exit status {returncode}), and not for want of "
                "a package: see their output above")
    if EXPECTED_COUNT not in stdout:
        return f"scripts/run.sh did not print the count {EXPECTED_COUNT}"
    return None


def main():
    source, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    if os.geteuid() != 0:
        print("skipped: making the fresh root needs root (a mount namespace and chroot)")
        return SKIPPED
    refusal = namespaces_refused()
    if refusal:
        print("skipped: the kernel gives this process no namespaces of mounts, processes and "
              f"network, which the fresh root runs in ({refusal})")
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
    cause = failure_cause(result.returncode, result.stdout, result.stderr)
    if cause:
        print(cause, file=sys.stderr)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
