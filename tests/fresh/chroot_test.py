"""fresh_root.py run from inside a chroot, where / is no mount point: the commands run in the
root, and no mount of the root's namespace reaches the machine's, even where the chroot lies on
a shared mount, whose peers receive every mount made below it.

    chroot_test.py SCRATCH_DIR

The chroot is a root of this machine's base system and Python, made by fresh_root.py itself on
a shared mount that has a peer elsewhere in SCRATCH_DIR; inside it, fresh_root.py makes a root
of the base system and runs a command there. While that runs, the peer may show the chroot's
own mounts and the bind that makes the inner root a private mount point, nothing else; after
it, only the chroot's own. Needs root; without it, or where the kernel gives no namespaces, it
says so and exits with 77 (skipped).
"""

import os
import shutil
import subprocess
import sys
import threading
from pathlib import Path

import fresh_root

# What the command in the inner root prints.
INSIDE = "inside the inner root"
# fresh_root.py inside the chroot: the inner root of the base system, and the command run there.
INNER = f"""
import sys
from pathlib import Path
sys.path.insert(0, "/tests")
import fresh_root
packages = fresh_root.installed_packages()
wanted = fresh_root.closure(fresh_root.base_system(packages), packages)
fresh_root.make_root(Path("/inner"), packages, wanted)
Path("/source").mkdir()
result = fresh_root.run_in_root(Path("/inner"), Path("/source"), "echo '{INSIDE}'")
print(result.stdout, result.stderr, file=sys.stderr)
sys.exit(0 if result.returncode == 0 and '{INSIDE}' in result.stdout else 1)
"""


def mount(*arguments):
    subprocess.run(["mount", *arguments], check=True)


def mounts_below(folder):
    """The mount points below `folder`, relative to it."""
    points = set()
    for line in Path("/proc/self/mountinfo").read_text().splitlines():
        point = Path(line.split()[4].replace("\\040", " "))
        if point.is_relative_to(folder) and point != folder:
            points.add(str(point.relative_to(folder)))
    return points


class MountWatch:
    """Every mount point seen below a folder while it runs, sampled every 50 ms."""

    def __init__(self, folder):
        self.folder, self.seen = folder, set()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch)

    def _watch(self):
        while not self._stop.wait(0.05):
            self.seen |= mounts_below(self.folder)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._stop.set()
        self._thread.join()


def make_chroot(chroot):
    """The chroot's files: hard links, which cannot reach across mount points, so made before
    the folder that holds them is bound anywhere."""
    packages = fresh_root.installed_packages()
    wanted = fresh_root.closure(fresh_root.base_system(packages) + ["python3"], packages)
    fresh_root.make_root(chroot, packages, wanted)
    (chroot / "tests").mkdir()
    shutil.copy(Path(fresh_root.__file__), chroot / "tests")


def mount_chroot(chroot):
    """What a chroot of a build has mounted: /dev and /proc."""
    mount("--rbind", "/dev", str(chroot / "dev"))
    mount("--make-rslave", str(chroot / "dev"))
    mount("-t", "proc", "proc", str(chroot / "proc"))


def check(scratch):
    shared, peer = scratch / "shared", scratch / "peer"
    chroot = shared / "chroot"
    mount_chroot(chroot)
    own = mounts_below(peer)
    with MountWatch(peer) as watch:
        ran = subprocess.run(["chroot", str(chroot), "/usr/bin/python3", "-c", INNER],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
    failures = []
    if ran.returncode != 0:
        failures.append(f"the command did not run in the inner root:\n{ran.stderr[-3000:]}")
    leaked = watch.seen - own - {"chroot/inner"}
    if leaked:
        failures.append(f"mounts of the root's namespace reached the machine's: {sorted(leaked)}")
    left = mounts_below(peer) - own
    if left:
        failures.append(f"mounts left behind: {sorted(left)}")
    return failures


def main():
    scratch = Path(sys.argv[1]).resolve()
    if os.geteuid() != 0:
        print("skipped: a chroot needs root")
        return fresh_root.SKIPPED
    refusal = fresh_root.namespaces_refused()
    if refusal:
        print(f"skipped: the kernel gives no namespaces ({refusal})")
        return fresh_root.SKIPPED
    if scratch.exists() and mounts_below(scratch):
        # Removing the folder would remove what those mounts show: the machine's /dev among them.
        print(f"FAIL: an earlier run left mounts below {scratch}: {sorted(mounts_below(scratch))}",
              file=sys.stderr)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    shared, peer = scratch / "shared", scratch / "peer"
    make_chroot(shared / "chroot")
    peer.mkdir()
    mount("--bind", str(shared), str(shared))
    try:
        mount("--make-shared", str(shared))
        mount("--bind", str(shared), str(peer))
        failures = check(scratch)
    finally:
        subprocess.run(["umount", "--recursive", str(peer)], check=True)
        subprocess.run(["umount", "--recursive", str(shared)], check=True)
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        return 1
    shutil.rmtree(scratch)
    print("fresh_root.py ran a command in a root from inside a chroot, and no mount leaked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
