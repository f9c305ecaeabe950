"""Read and write ZARF measurement data files as NumPy arrays.

A pure-Python binding (ctypes) over ``libzarf.so``::

    import numpy as np
    import zarf

    with zarf.File("run.zarf", "w") as f:
        f.properties["operator"] = "lab 3"
        volts = f.create_group("bench").create_channel("volts", np.float64)
        volts.properties["wf_increment"] = 0.001
        volts.append(np.sin(np.linspace(0, 6.28, 1000)))

    with zarf.File("run.zarf") as f:
        volts = f["bench/volts"]               # or f["bench"]["volts"], f["/'bench'/'volts'"]
        values = volts[::10]                   # numpy.ndarray of float64
        series = volts.to_series()             # pandas, time index from wf_increment

Many files as one lazily read Dask array: ``zarf.dask.read("runs/*.zarf",
"bench/volts")``; an HDF5 copy: ``zarf.export_hdf5("run.zarf", "run.h5")``.

The library is located through the environment variable ``ZARF_LIBRARY``
(its full path), else next to this package, else by the dynamic loader.
"""

from __future__ import annotations

import os
from ctypes import byref, c_uint32, c_void_p

from . import dtypes
from .dtypes import (
    TYPE_BOOL, TYPE_COMPLEX64, TYPE_COMPLEX128, TYPE_F32, TYPE_F64, TYPE_I8, TYPE_I16, TYPE_I32, TYPE_I64,
    TYPE_STRING, TYPE_TIMESTAMP, TYPE_U8, TYPE_U16, TYPE_U32, TYPE_U64, TYPE_VOREX_RAW,
)
from ._library import check, lib, library_path, take_string
from .errors import (
    NotAZarfFileError,
    ZarfAccessError,
    ZarfFileExistsError,
    ZarfError,
    ZarfFileInUseError,
    ZarfFileNotFoundError,
    ZarfIOError,
    ZarfNotSupportedError,
    ZarfObjectError,
    ZarfPropertyError,
    ZarfReadOnlyError,
    ZarfScalingError,
    ZarfStateError,
    ZarfTypeError,
    ZarfValueError,
)
from .file import File
from .hdf5 import export_hdf5
from .maintenance import RepairResult, convert, defragment, delete, repair
from .objects import Channel, Channels, Group, Groups
from .paths import object_path
from .properties import Properties
from .scaling import RAW, Scales
from .dtypes import TIMESTAMP_DTYPE, TIMESTAMP_EPOCH, Timestamp, datetime64_to_timestamps, timestamps_to_datetime64

__version__ = "0.1.0"

__all__ = [
    "File", "Group", "Channel", "Groups", "Channels", "Properties", "Scales", "RAW",
    "Timestamp", "TIMESTAMP_DTYPE", "TIMESTAMP_EPOCH", "timestamps_to_datetime64", "datetime64_to_timestamps",
    "defragment", "convert", "delete", "repair", "RepairResult", "export_hdf5",
    "file_version", "library_version", "library_path", "object_path",
    "dtypes", "TYPE_I8", "TYPE_I16", "TYPE_I32", "TYPE_I64", "TYPE_U8", "TYPE_U16", "TYPE_U32", "TYPE_U64",
    "TYPE_F32", "TYPE_F64", "TYPE_STRING", "TYPE_BOOL", "TYPE_TIMESTAMP", "TYPE_COMPLEX64", "TYPE_COMPLEX128",
    "TYPE_VOREX_RAW",
    "ZarfError", "ZarfFileNotFoundError", "ZarfAccessError", "ZarfFileExistsError", "ZarfFileInUseError", "NotAZarfFileError",
    "ZarfReadOnlyError", "ZarfObjectError", "ZarfPropertyError", "ZarfTypeError", "ZarfValueError",
    "ZarfIOError", "ZarfStateError", "ZarfScalingError", "ZarfNotSupportedError",
]


def __getattr__(name: str):
    # zarf.dask needs Dask; it is imported on first use, not with zarf.
    if name == "dask":
        import importlib

        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module 'zarf' has no attribute {name!r}")


def library_version() -> str:
    """The version string of the loaded libzarf.so."""
    out = c_void_p()
    check(lib.ZrfGetDllVersion(byref(out)), "library version")
    return take_string(out)


def file_version(path: "os.PathLike[str] | str") -> int:
    """The format version (4712 or 4713) of the file at path."""
    out = c_uint32()
    check(lib.ZrfFileVersionGetU(os.fsencode(os.fspath(path)), byref(out)), f"format version of {path}")
    return out.value
