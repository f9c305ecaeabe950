"""Runs the binding's tests for CTest.

Exits with 77, which CTest counts as skipped, when NumPy or pytest is not
installed. pytest's "no tests collected" (5) counts as a failure. With a
library built with sanitizers, their runtimes are preloaded into the
interpreter first (they must come before every other library).
"""

import importlib.util
import os
import subprocess
import sys

SKIPPED = 77
NO_TESTS_COLLECTED = 5
TESTS = os.path.dirname(os.path.abspath(__file__))


def sanitizer_runtimes(library):
    try:
        listing = subprocess.run(["ldd", library], capture_output=True, text=True, check=False).stdout
    except OSError:
        return []
    runtimes = []
    for line in listing.splitlines():
        name, _, rest = line.strip().partition(" => ")
        if name.startswith(("libasan.", "libubsan.")) and rest:
            runtimes.append(rest.split(" (")[0])
    return runtimes


def main():
    missing = [name for name in ("numpy", "pytest") if importlib.util.find_spec(name) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed for {sys.executable}")
        return SKIPPED
    library = os.environ.get("ZARF_LIBRARY", "")
    runtimes = sanitizer_runtimes(library) if library else []
    if runtimes and not os.environ.get("LD_PRELOAD"):
        env = dict(os.environ, LD_PRELOAD=":".join(runtimes))
        # The interpreter's own allocations are not this library's leaks.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        return subprocess.call([sys.executable, *sys.argv], env=env)

    import pytest

    code = pytest.main(["-q", "-p", "no:cacheprovider", "--rootdir", os.path.dirname(TESTS), TESTS])
    if code == NO_TESTS_COLLECTED:
        print("failed: pytest collected no tests")
        return 1
    return int(code)


if __name__ == "__main__":
    sys.exit(main())
