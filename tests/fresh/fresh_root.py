"""The README's commands on a machine that has only what scripts/deps.sh installs for them: for
each of the lists of scripts/packages.txt that building, running on a desktop and running with no
display need, a root made of this machine's own files of that list's packages and those of the
lists above it, their dependencies and Debian's base system, nothing else. A package that the
commands need but the list lacks is missing there, so they fail as they would on a fresh Debian:

- [build]: `scripts/deps.sh build` and the package workflow make the .deb;
- [run]: `scripts/run.sh` on a display of this test's own (Xvfb) opens the window there;
- [headless]: `scripts/run.sh` with no display counts 1000 on a virtual one and prints it.

    fresh_root.py SOURCE_DIR SCRATCH_DIR

Needs root (a mount namespace and chroot); without it, or where the kernel gives no namespaces,
it says so and exits with 77 (skipped). The roots' files are hard links to this machine's and
each root is mounted read-only inside its namespace: only its scratch folders and the copy of the
source tree can be written there. The three share that copy, in the order above, so the program
is built once, in the smallest root. It runs in a chroot too (a debootstrap root, a build
chroot), where / is no mount point. When a command fails, it tells why as far as the output
shows: a package missing from the list only where a command failed for want of one.
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

SKIPPED = 77
DPKG = Path("/var/lib/dpkg")
# What run.sh prints when it has counted 1000 on a virtual display, read off the window.
EXPECTED_COUNT = "801451"
# The window's caption, by which the test finds it on its own display.
CAPTION = "Zelpa"
# How long run.sh may take to show the window on a display, the program being built already.
WINDOW_TIMEOUT = 120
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


def listed_packages(source, last):
    """The packages of scripts/packages.txt under its headings from the first down to [last],
    as `scripts/deps.sh last` reads them."""
    packages, heading = [], None
    for line in (source / "scripts/packages.txt").read_text().splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            if heading == last:
                break
            heading = line[1:-1]
        elif line and not line.startswith("#"):
            packages.append(line.split()[0])
    if heading != last:
        raise SystemExit(f"scripts/packages.txt has no list [{last}]")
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


def write_status(root, wanted):
    """dpkg's status file in the root, of the packages there alone: to scripts/deps.sh there,
    a package of a list that the root lacks is missing, as on a fresh Debian."""
    def package(paragraph):
        named = re.search(r"^Package: (\S+)$", paragraph, re.MULTILINE)
        return named[1] if named else None

    kept = [paragraph for paragraph in (DPKG / "status").read_text().split("\n\n")
            if package(paragraph) in wanted]
    (root / DPKG.relative_to("/") / "status").write_text("\n\n".join(kept) + "\n")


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
        if path != DPKG / "status":
            place(root, str(path))
    write_status(root, wanted)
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


@contextlib.contextmanager
def isolated(root):
    """What keeps the mounts of the root's namespace from the machine's, for as long as the root
    runs: yields the commands that the namespace runs first."""
    if root_is_mount_point():
        yield ["mount --make-rprivate /"]
    else:
        with private_mount_point(root):
            yield []


def in_namespace(root, source_copy, commands, isolation, environment=(), binds=()):
    """The command line that runs `commands` with bash in the root, in namespaces of its own
    (UNSHARE), with `environment` ("NAME=value") and the folders of `binds` (this machine's
    folder and where in the root) mounted there."""
    mounts = isolation + [
        f"mount --bind {root} {root}",
        f"mount -o remount,bind,ro {root}",
        f"mount --rbind /dev {root}/dev",
        f"mount -t proc proc {root}/proc",
        f"mount --bind {source_copy} {root}/src",
    ] + [f"mount -t tmpfs tmpfs {root}/{folder}" for folder in SCRATCH_FOLDERS]
    mounts += [f"mkdir -p {root}/{inside} && mount --bind {outside} {root}/{inside}"
               for outside, inside in binds]
    inner = ["/usr/bin/env", "-i", "HOME=/root", "LANG=C.UTF-8",
             "PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin", *environment,
             "/bin/bash", "-euo", "pipefail", "-c", f"cd /src && {commands}"]
    script = " && ".join(mounts + [f"echo '{MOUNTED}'"]) + ' && exec chroot "$0" "$@"'
    return UNSHARE + ["sh", "-c", script, str(root)] + inner


def run_in_root(root, source_copy, commands):
    """Runs `commands` with bash in the root, to their end."""
    with isolated(root) as isolation:
        return subprocess.run(in_namespace(root, source_copy, commands, isolation),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True)


# Lines by which a command says that something a package would bring is not there: a program
# (bash, sh, env), a header, a library to link, a CMake package or program that was required
# (CMake's error messages are indented; "-- Could NOT find" is only the status of an optional
# one), a Python module, a Qt plugin, scripts/deps.sh finding a package of its list missing, or a
# program that Python was to start by its name.
WANTING = [re.compile(pattern) for pattern in [
    r": command not found$", r"^(/bin/)?sh: \d+: .*: not found$",
    r"^/usr/bin/env: .*: No such file or directory$",
    r"fatal error: .*: No such file or directory$", r"cannot find -l\S+",
    r"^\s+Could NOT find \S+", r"Could not find a (package )?configuration file",
    r"Could not find \S+ using the following names", r"No module named ",
    r"Could not (find|load) the Qt platform plugin", r"^Installing Debian packages: ",
    r"^FileNotFoundError: \[Errno 2\] No such file or directory: '[^/']+'$",
]]


def failure_cause(list_name, returncode, stdout, stderr, expected=None):
    """Why the commands in the root of [list_name] failed, as far as their output tells, or
    None if they worked (and printed `expected`, where given)."""
    if MOUNTED not in stdout:
        return (f"the root's namespace could not be set up (exit status {returncode}): "
                "the commands never ran")
    if returncode != 0:
        wanting = [line for line in (stdout + "\n" + stderr).splitlines()
                   if any(pattern.search(line) for pattern in WANTING)]
        if wanting:
            return (f"a package they need is missing from [{list_name}] in "
                    "scripts/packages.txt or the lists above it: "
                    + "; ".join(dict.fromkeys(wanting)))
        return (f"the README's commands failed (exit status {returncode}), and not for want of "
                "a package: see their output above")
    if expected and expected not in stdout:
        return f"scripts/run.sh did not print the count {expected}"
    return None


def fresh_root(scratch, source, packages, last):
    """A root of the lists down to [last], their dependencies, the base system and git."""
    wanted = closure(listed_packages(source, last) + base_system(packages) + USER_PACKAGES,
                     packages)
    root = scratch / last
    make_root(root, packages, wanted)
    print(f"[{last}]: a root of {len(wanted)} packages: the lists', their dependencies and the "
          "base system")
    return root


def told(list_name, cause, stdout, stderr=""):
    """Prints the output and the cause of a failed check; whether the check passed."""
    if cause:
        print(stdout[-6000:])
        print(stderr[-6000:], file=sys.stderr)
        print(f"[{list_name}]: {cause}", file=sys.stderr)
    return cause is None


def builds_the_package(root, source_copy):
    result = run_in_root(root, source_copy, "scripts/deps.sh build && cmake --workflow --preset "
                         "package && ls build/release/zelpa_*.deb")
    return told("build", failure_cause("build", result.returncode, result.stdout, result.stderr),
                result.stdout, result.stderr)


@contextlib.contextmanager
def virtual_display():
    """A bare X server (Xvfb) on a display number that it picks itself; yields the number."""
    server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                               "1024x768x24"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True)
    try:
        display = server.stdout.readline().strip()
        if not display:
            raise SystemExit("Xvfb did not start")
        yield display
    finally:
        server.terminate()
        server.wait()


def shown_windows(display):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{CAPTION}$"],
                           env={**os.environ, "DISPLAY": f":{display}"}, capture_output=True,
                           text=True)
    return found.stdout.split()


def opens_the_window(root, source_copy, log):
    """run.sh with DISPLAY set opens the window on that display (this machine's X server, whose
    socket folder the root shares)."""
    with virtual_display() as display, isolated(root) as isolation, open(log, "w+") as output:
        command = in_namespace(root, source_copy, "scripts/run.sh", isolation,
                               environment=[f"DISPLAY=:{display}"],
                               binds=[("/tmp/.X11-unix", "tmp/.X11-unix")])
        run = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output,
                               stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while not shown_windows(display) and run.poll() is None and time.monotonic() < deadline:
            time.sleep(0.5)
        shown, ended = bool(shown_windows(display)), run.poll()
        # unshare waits out a SIGTERM for its child; killed, it takes the child along.
        run.kill()
        run.wait()
        output.seek(0)
        printed = output.read()
    cause = None
    if not shown and ended is None:
        cause = f"scripts/run.sh showed no window {CAPTION} in {WINDOW_TIMEOUT} s"
    elif not shown:
        cause = (failure_cause("run", ended, printed, "")
                 or f"scripts/run.sh ended (exit status {ended}) and showed no window {CAPTION}")
    if cause is None:
        print(f"[run]: scripts/run.sh opened the window {CAPTION} on display :{display}")
    return told("run", cause, printed)


def counts_with_no_display(root, source_copy):
    result = run_in_root(root, source_copy, "scripts/run.sh")
    cause = failure_cause("headless", result.returncode, result.stdout, result.stderr,
                          EXPECTED_COUNT)
    if cause is None:
        print(f"[headless]: scripts/run.sh counted {EXPECTED_COUNT} on a virtual display")
    return told("headless", cause, result.stdout, result.stderr)


def main():
    source, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    if os.geteuid() != 0:
        print("skipped: making the fresh roots needs root (a mount namespace and chroot)")
        return SKIPPED
    refusal = namespaces_refused()
    if refusal:
        print("skipped: the kernel gives this process no namespaces of mounts, processes and "
              f"network, which the fresh roots run in ({refusal})")
        return SKIPPED
    shutil.rmtree(scratch, ignore_errors=True)
    source_copy = scratch / "src"
    copy_source(source, source_copy)
    packages = installed_packages()
    # Each check in a root of its own, the smallest first, each building on the one before.
    checks = [("build", lambda root: builds_the_package(root, source_copy)),
              ("run", lambda root: opens_the_window(root, source_copy, scratch / "run.log")),
              ("headless", lambda root: counts_with_no_display(root, source_copy))]
    for last, check in checks:
        if not check(fresh_root(scratch, source, packages, last)):
            return 1
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
