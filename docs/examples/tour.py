"""The README's tour from Python: read a channel of the file that `zarf demo`
records. Run with the binding (python/) on PYTHONPATH, ZARF_LIBRARY naming
the library and ZARF_CLI the zarf tool; exits with 77 (skipped) without
NumPy."""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy  # noqa: F401  (the binding needs it)
except ImportError:
    print("skipped: NumPy is not installed")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="zarf-tour-")
atexit.register(shutil.rmtree, work, True)
os.chdir(work)
subprocess.run([os.environ["ZARF_CLI"], "demo", "run.zarf", "--seconds", "2"], check=True, stdout=subprocess.DEVNULL)

# [snippet:python]
import zarf

with zarf.File("run.zarf") as f:
    sine = f["daq1"]["sine_5Hz"]
    volts = sine[:]                    # a NumPy array of float64
    print(len(volts), "values in", sine.properties["unit_string"], "peak", volts.max())
# [end:python]

assert len(volts) == 2000 and 0.9 < volts.max() <= 1.0
