"""Many recordings as one lazily read Dask array or data frame.

::

    import zarf.dask
    volts = zarf.dask.read("recordings/*.zarf", "daq1/sine_5Hz")   # dask.array
    volts.mean().compute()
    table = zarf.dask.to_dataframe("recordings/*.zarf", ["daq1/sine_5Hz", "daq1/noise"])
    table.groupby("file").agg(["mean", "max"]).compute()            # per-file statistics

Building the array or frame opens each file once to learn the channel's
length and type; the values are read only when a chunk is computed, by
whichever process computes it (a ``dask.distributed`` worker opens the file
itself, so the files must be reachable under the same paths there, and the
workers need this package and ``libzarf.so`` as the client does).

Chunks never span two files. ``chunks`` is a number of values per chunk, or
``"segments"``: as many equal chunks per file as the library keeps raw data
indexes for the channel (a run of segments of the same layout shares one).
The library tells how many there are, not where each one starts, so these
chunks follow the file's layout only roughly; a number of values gives
chunks of a known size.
"""

from __future__ import annotations

import glob as _glob
import os
from ctypes import byref, c_uint64
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from . import paths as _paths
from .optional import require

__all__ = ["read", "to_dataframe", "files"]

#: Values per chunk unless told otherwise.
DEFAULT_CHUNK = 1 << 20

Chunks = Union[int, str]
PathLike = Union[str, "os.PathLike[str]"]


class _Part(NamedTuple):
    """One chunk: values start:start+count of a channel of one file."""

    path: str
    start: int
    count: int


def files(paths_or_glob: Union[PathLike, Iterable[PathLike]]) -> List[str]:
    """The files a pattern (sorted) or a list of paths names; a pattern that
    matches nothing raises ``FileNotFoundError``, an empty list ``ValueError``."""
    if isinstance(paths_or_glob, (str, os.PathLike)):
        pattern = os.fspath(paths_or_glob)
        if not _glob.has_magic(pattern):
            return [pattern]
        found = sorted(p for p in _glob.glob(pattern) if not p.endswith("_index"))
        if not found:
            raise FileNotFoundError(f"no file matches {pattern!r}")
        return found
    names = [os.fspath(p) for p in paths_or_glob]
    if not names:
        raise ValueError("no files given")
    return names


def _open(path: str):
    from .file import File

    return File(path)


def _channel(f: Any, channel: str) -> Any:
    found = f[channel]
    if not hasattr(found, "read"):
        raise KeyError(f"{channel!r} in {f.path} is a group, not a channel")
    return found


def _segment_count(ch: Any) -> int:
    from ._library import check, lib

    count = c_uint64()
    check(lib.ZrfObjGetIdxCnt(byref(count), ch.file._h, ch.file._read_id(ch.path)), f"segments of {ch.path}")
    return count.value


def _chunk_size(ch: Any, n: int, chunks: Chunks) -> int:
    if chunks == "segments":
        return max(1, -(-n // max(1, _segment_count(ch))))
    if isinstance(chunks, str) or int(chunks) < 1:
        raise ValueError(f"chunks is a positive number of values or 'segments', not {chunks!r}")
    return int(chunks)


def _parts(path: str, n: int, size: int) -> List[_Part]:
    return [_Part(path, start, min(size, n - start)) for start in range(0, n, size)] or [_Part(path, 0, 0)]


def _survey(names: Sequence[str], channels: Sequence[str], chunks: Chunks,
            scaled: bool = True) -> Tuple[List[_Part], Dict[str, np.dtype]]:
    """The chunks of every file and the dtype of each channel as read
    (scaled or not); the channels of one file must have the same length,
    and one type across the files."""
    parts: List[_Part] = []
    dtypes: Dict[str, np.dtype] = {}
    for path in names:
        with _open(path) as f:
            found = [_channel(f, c) for c in channels]
            lengths = {c: len(ch) for c, ch in zip(channels, found)}
            if len(set(lengths.values())) > 1:
                raise ValueError(f"the channels of {path} differ in length: {lengths}")
            for c, ch in zip(channels, found):
                dtype = ch.read(0, 0, scaled=scaled).dtype
                if dtypes.setdefault(c, dtype) != dtype:
                    raise TypeError(f"{c} is {dtype} in {path} but {dtypes[c]} in {names[0]}")
            n = lengths[channels[0]]
            parts += _parts(path, n, _chunk_size(found[0], n, chunks))
    return parts, dtypes


def _read_part(part: _Part, channel: str, scaled: bool) -> np.ndarray:
    with _open(part.path) as f:
        return _channel(f, channel).read(part.start, part.count, scaled=scaled)


def read(paths_or_glob: Union[PathLike, Iterable[PathLike]], channel: str, chunks: Chunks = DEFAULT_CHUNK,
         scaled: bool = True):
    """The values of ``channel`` (a path as for ``File[...]``, e.g.
    ``"daq1/sine_5Hz"``) in the named files, one after the other, as a lazily
    read ``dask.array.Array``."""
    da = require("dask.array", "zarf.dask.read()")
    dask = require("dask", "zarf.dask.read()")
    _paths.resolve(channel)  # a malformed path fails here, not on a worker
    parts, dtypes = _survey(files(paths_or_glob), [channel], chunks, scaled)
    name = "zarf-read-" + dask.base.tokenize(parts, channel, scaled)
    graph = {(name, k): (_read_part, part, channel, scaled) for k, part in enumerate(parts)}
    return da.Array(graph, name, chunks=(tuple(p.count for p in parts),), dtype=dtypes[channel])


def _frame_part(part: _Part, channels: Sequence[str], time: str):
    pd = require("pandas", "zarf.dask.to_dataframe()")
    from .frames import time_axis

    with _open(part.path) as f:
        found = [_channel(f, c) for c in channels]
        axis_name, axis = time_axis(found[0], time, part.start, part.count)
        index = (pd.RangeIndex(part.start, part.start + part.count, name=axis_name) if axis is None
                 else pd.Index(axis, name=axis_name))
        columns = {c: ch.read(part.start, part.count) for c, ch in zip(channels, found)}
        frame = pd.DataFrame(columns, index=index)
    frame.insert(0, "file", pd.Series([part.path] * part.count, index=index, dtype=object))
    return frame


def to_dataframe(paths_or_glob: Union[PathLike, Iterable[PathLike]], channels: Union[str, Sequence[str]],
                 chunks: Chunks = DEFAULT_CHUNK, time: str = "auto"):
    """A lazily read ``dask.dataframe.DataFrame`` of the named channels (of
    equal length within each file) across the files: a ``file`` column, one
    column per channel, indexed by the time axis of the first channel (see
    :mod:`zarf.frames`; the sample index without timing). Partitions are the
    chunks, as for :func:`read`."""
    dd = require("dask.dataframe", "zarf.dask.to_dataframe()")
    dask = require("dask", "zarf.dask.to_dataframe()")
    channels = [channels] if isinstance(channels, str) else list(channels)
    if not channels:
        raise ValueError("name at least one channel")
    names = files(paths_or_glob)
    parts, _ = _survey(names, channels, chunks)
    meta = _frame_part(_Part(names[0], 0, 0), channels, time)
    delayed = [dask.delayed(_frame_part)(part, channels, time) for part in parts]
    return dd.from_delayed(delayed, meta=meta, verify_meta=False)
