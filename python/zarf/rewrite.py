"""Rewriting a closed file without some of its properties.

The format keeps every property once written, and the library has no call
that removes one, so ``del properties[name]`` is carried out when the file
is closed: the binding copies every object with its properties (but the
removed ones) and every channel's stored values into a work file beside it
and puts that in the file's place, its index file with it. The copy holds
the same objects, properties (with their data types) and values in the same
order, in fewer segments; it is written in the file's format version, in
little-endian byte order. When anything fails the file is left as it was.
"""

from __future__ import annotations

import os
from typing import Dict, Optional, Set

import numpy as np

from . import dtypes as t
from . import paths
from ._error_table import ZRF_ERR_FILE_IN_USE, ZRF_ERR_NOT_SUPPORTED
from ._writer_lock import exclusive
from .errors import ZarfNotSupportedError, error_for_code

__all__ = ["rewrite_without"]

# Values copied per step (and per segment of the copy).
_BLOCK = 1 << 20
# Values compared to tell whether reading applies a channel's scales.
_PROBE = 1000
_INDEX_SUFFIX = "_index"
_SCALING_STATUS = "KX_Scaling_Status"


def _scaling_status(source) -> str:
    """The stored value of the scaling status, which the library reads as
    "scaled" whatever it holds: "unscaled" (the scales apply) unless reading
    the channel gives its raw values unchanged. Groups and the file hold it
    when scales were added to them, as "unscaled"."""
    if not hasattr(source, "read"):
        return "unscaled"
    raw = source.read(0, _PROBE, scaled=False, exact_timestamps=True)
    delivered = source.read(0, _PROBE, exact_timestamps=True)
    same = raw.dtype == delivered.dtype and np.array_equal(raw, delivered)
    return "scaled" if same else "unscaled"


def _copy_properties(source, target, removed: Set[str]) -> None:
    for name, value in source.properties.items():
        if name in removed:
            continue
        if name == _SCALING_STATUS:
            value = _scaling_status(source)
        target.properties.set(name, value, _property_dtype(source.properties.dtype(name)))


def _property_dtype(code: int):
    dtype = t.dtype_of_code(code)
    if dtype is None:
        raise ZarfNotSupportedError(ZRF_ERR_NOT_SUPPORTED, f"properties of data type {code:#x} cannot be copied", "rewriting")
    return dtype


def _copy_values(channel, target, out) -> None:
    # Raises where the stored values cannot be read apart from their scaling.
    channel.read(0, 0, scaled=False)
    stored = channel._stored_code()
    if stored == 0:
        return
    dtype = t.dtype_of_code(stored)
    if dtype is None:
        raise ZarfNotSupportedError(ZRF_ERR_NOT_SUPPORTED, f"values of data type {stored:#x} cannot be copied", channel.path)
    n = len(channel)
    for start in range(0, n, _BLOCK):
        target.append(channel.read(start, _BLOCK, scaled=False, exact_timestamps=True))
        out.flush()


def _work_path(path: str) -> str:
    directory, name = os.path.split(path)
    return os.path.join(directory, f".{name}.rewrite.zarf")


def _remove(path: str) -> None:
    for p in (path, path + _INDEX_SUFFIX):
        if os.path.lexists(p):
            os.remove(p)


def rewrite_without(path: str, removed: Dict[str, Set[str]], version: int) -> None:
    """Rewrites the closed file at path without the properties named in
    ``removed`` (object path -> property names). Refused while a writer has
    the file open: its later values would be lost with the old file."""
    with exclusive(path) as taken:
        if not taken:
            raise error_for_code(ZRF_ERR_FILE_IN_USE, f"removing properties from {path}: a writer has it open")
        _rewrite(path, removed, version)


def _rewrite(path: str, removed: Dict[str, Set[str]], version: int) -> None:
    from .file import File

    work = _work_path(path)
    _remove(work)
    try:
        with File(path, "r") as source, File(work, "x", version=version) as out:
            _copy_properties(source, out, removed.get(paths.FILE_PATH, set()))
            for name, group in source.items():
                copy = out.create_group(name)
                _copy_properties(group, copy, removed.get(group.path, set()))
                for channel_name, channel in group.items():
                    target = copy.create_channel(channel_name, _channel_dtype(channel))
                    _copy_properties(channel, target, removed.get(channel.path, set()))
                    _copy_values(channel, target, out)
        os.replace(work, path)
    except BaseException:
        _remove(work)
        raise
    index: Optional[str] = work + _INDEX_SUFFIX
    if os.path.exists(index):
        os.replace(index, path + _INDEX_SUFFIX)
    elif os.path.lexists(path + _INDEX_SUFFIX):
        os.remove(path + _INDEX_SUFFIX)  # rebuilt by the next open


def _channel_dtype(channel):
    code = channel._stored_code()
    return None if code == 0 else t.dtype_of_code(code)
