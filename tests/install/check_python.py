"""The installed Python package: imported from the installed tree, it loads
the installed library and writes and reads a file.

usage: check_python.py PACKAGE_DIR LIBRARY"""

import os
import sys

import numpy as np

import zarf

package, library = sys.argv[1], sys.argv[2]
assert os.path.dirname(os.path.abspath(zarf.__file__)) == os.path.abspath(package), zarf.__file__
assert os.path.realpath(zarf.library_path()) == os.path.realpath(library), zarf.library_path()
with zarf.File("installed.zarf", "w") as f:
    f.create_group("g").create_channel("c", np.int32).append(np.arange(5, dtype=np.int32))
with zarf.File("installed.zarf") as f:
    assert list(f["g/c"][:]) == [0, 1, 2, 3, 4]
print("import zarf:", zarf.__file__, "with", zarf.library_path(), zarf.library_version())
