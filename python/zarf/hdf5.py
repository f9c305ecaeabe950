"""Exporting a ZARF file to HDF5 through h5py.

Each group becomes an HDF5 group and each channel a one-dimensional dataset
of it; the properties of the file, the groups and the channels (the timing
properties among them) become attributes. Channels with scaling
information are written as the scaled doubles that reading gives, and their
dataset has the attribute ``zarf_values = "scaled"``. Timestamps keep their
exact value: timestamp channels are datasets of the compound type
:data:`zarf.TIMESTAMP_DTYPE` (fraction in 2**-64 s, seconds since
1970-01-01 UTC) and timestamp properties ISO 8601 strings (UTC, to the
nanosecond). A ``/`` in a name, which HDF5 cannot hold, is written as
``%2F`` (and ``%`` as ``%25``); the attribute ``zarf_name`` keeps the name.
"""

from __future__ import annotations

import os
from typing import TYPE_CHECKING, Any, Union

import numpy as np

from . import dtypes as t
from . import paths as _paths
from .optional import require

if TYPE_CHECKING:  # pragma: no cover
    from .objects import Channel

__all__ = ["export_hdf5"]

# Values copied per step, which bounds the memory an export takes.
_BLOCK = 1 << 20

PathLike = Union[str, "os.PathLike[str]"]


def _hdf5_name(name: str) -> str:
    return name.replace("%", "%25").replace("/", "%2F")


def _attribute(value: Any) -> Any:
    return value.isoformat() if isinstance(value, t.Timestamp) else value


def _write_attributes(target: Any, properties: Any, name: str = "") -> None:
    for key, value in properties.items():
        target.attrs[key] = _attribute(value)
    if name:
        target.attrs["zarf_name"] = name


def _dataset_dtype(channel: "Channel", h5py: Any) -> np.dtype:
    dtype = channel.dtype
    if dtype is None:
        return np.dtype(np.float64)
    if dtype == np.dtype(object):
        return h5py.string_dtype("utf-8")
    if dtype.kind == "M":
        return t.TIMESTAMP_DTYPE
    return dtype


def _write_channel(group: Any, channel: "Channel", h5py: Any) -> None:
    n = len(channel)
    dtype = _dataset_dtype(channel, h5py)
    dataset = group.create_dataset(_hdf5_name(channel.name), shape=(n,), dtype=dtype)
    exact = dtype == t.TIMESTAMP_DTYPE
    for start in range(0, n, _BLOCK):
        values = channel.read(start, _BLOCK, exact_timestamps=exact)
        dataset[start:start + len(values)] = values
    _write_attributes(dataset, channel.properties, channel.name)
    if channel._scaled_by((channel.path, _paths.object_path(channel.group), _paths.FILE_PATH)):
        dataset.attrs["zarf_values"] = "scaled"


def export_hdf5(src: Any, dst: PathLike) -> None:
    """Writes the ZARF file ``src`` (a path or an open :class:`zarf.File`)
    as the HDF5 file ``dst``, which must not exist yet."""
    h5py = require("h5py", "zarf.export_hdf5()")
    from .file import File

    source = src if isinstance(src, File) else File(src)
    try:
        with h5py.File(os.fspath(dst), "x") as out:
            _write_attributes(out, source.properties)
            for name, group in source.items():
                target = out.create_group(_hdf5_name(name))
                _write_attributes(target, group.properties, name)
                for channel in group.values():
                    _write_channel(target, channel, h5py)
    finally:
        if source is not src:
            source.close()
