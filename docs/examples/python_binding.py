"""The README's Python section: writing a channel block by block and reading
it back through the binding (python/). Run with the binding on PYTHONPATH and
ZARF_LIBRARY naming the library; exits with 77 (skipped) without NumPy."""

import atexit
import os
import shutil
import sys
import tempfile

try:
    import numpy  # noqa: F401  (the binding needs it)
except ImportError:
    print("skipped: NumPy is not installed")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="zarf-python-")
atexit.register(shutil.rmtree, work, True)
os.chdir(work)

# [snippet:binding]
import numpy as np
import zarf

with zarf.File("run.zarf", "w") as f:                 # modes r, r+, a, w, x
    f.properties["operator"] = "lab 3"
    volts = f.create_group("bench").create_channel("volts", np.float64)
    volts.properties.update(wf_increment=0.001, unit_string="V")
    for block in range(10):
        volts.append(np.sin(np.arange(block * 100, block * 100 + 100) / 50))
        f.flush()                                      # written to the file

with zarf.File("run.zarf") as f:
    print(f.keys(), f["bench"].keys())                 # ['bench'] ['volts']
    volts = f["bench/volts"]                           # or f["/'bench'/'volts'"], f["bench"]["volts"]
    print(volts)                                       # <zarf.Channel 'bench/volts': shape (1000,), ...>
    print(volts[100:105], volts[::250], volts[[0, -1]], volts[volts[:] > 0.999])
    print(volts.time()[:3], dict(volts.properties.items()))
# [end:binding]

with zarf.File("run.zarf") as f:
    assert len(f["bench"]["volts"]) == 1000 and f["bench/volts"].shape == (1000,)
    assert f.properties["operator"] == "lab 3"
    assert repr(f["bench/volts"]) == "<zarf.Channel 'bench/volts': shape (1000,), dtype float64, unit 'V'>"
