"""What the Python benchmarks share: a temporary directory unique to the run
(in memory or on disk, removed at the end), interleaved rounds with their
medians, and the heading that says where the files are and how loaded the
machine is."""

import contextlib
import os
import shutil
import statistics
import tempfile

TMPFS_DIR = "/dev/shm"


def default_dir(in_memory):
    """/dev/shm for a workload that is not about the disk; $TMPDIR or /var/tmp otherwise."""
    if in_memory and os.access(TMPFS_DIR, os.W_OK):
        return TMPFS_DIR
    return os.environ.get("TMPDIR") or "/var/tmp"


@contextlib.contextmanager
def temp_dir(parent):
    path = tempfile.mkdtemp(prefix="zarf_bench_", dir=parent)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def _in_memory(path):
    with open("/proc/mounts") as mounts:
        best = ("", "")
        for line in mounts:
            fields = line.split()
            mount, kind = fields[1], fields[2]
            if (path == mount or path.startswith(mount.rstrip("/") + "/")) and len(mount) > len(best[0]):
                best = (mount, kind)
    return best[1] == "tmpfs"


def print_setup(title, rounds, directory, quick):
    with open("/proc/loadavg") as f:
        load = f.read().strip()
    where = "in memory" if _in_memory(os.path.realpath(directory)) else "on disk"
    print(title)
    print(f"  ({rounds} round{'s' if rounds != 1 else ''}, medians{', quick sizes' if quick else ''}; "
          f"files in {directory}, {where}; load average {load} on {os.cpu_count()} cores)")


def interleave(rounds, runs):
    """Runs each (name, function) `rounds` times, forward in even rounds and
    backward in odd ones; returns {name: median of the function's results}."""
    results = {name: [] for name, _ in runs}
    for r in range(rounds):
        for name, run in runs if r % 2 == 0 else list(reversed(runs)):
            results[name].append(run())
    return {name: statistics.median(values) for name, values in results.items()}
