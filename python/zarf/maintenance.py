"""Rewriting closed files: defragmentation, data deletion, format conversion.

Each function works on a file that no handle has open. It writes a compact
copy to a work file (by default beside the file, so that it can be renamed
into place) and then replaces the file and its index file.
"""

from __future__ import annotations

import ctypes
import os
from typing import Optional, Sequence, Union

from ._library import check, lib

__all__ = ["defragment", "convert", "delete"]

PathLike = Union[str, "os.PathLike[str]"]

_ALL = 0xFFFFFFFFFFFFFFFF
_AT_START, _AT_END = 0, 1
# Tuning of the piecewise rewrite; the library's own defaults.
_SEGMENT_LIMIT = 100000
_SEGMENTS_PER_PIECE = 100000
_SIZE_THRESHOLD = 100 * 1024 * 1024
_PIECE_LENGTH = 1024 * 1024 * 1024


def _work_path(path: str, work_path: Optional[PathLike]) -> bytes:
    return os.fsencode(os.fspath(work_path) if work_path is not None else path + ".work")


def defragment(path: PathLike, work_path: Optional[PathLike] = None) -> None:
    """Rewrites the file with every object once and every channel's values
    in one block."""
    path = os.fspath(path)
    check(lib.ZrfFileDefragmentU(os.fsencode(path), _work_path(path, work_path)), f"defragmenting {path}")


def convert(path: PathLike, version: int, name: Optional[str] = None, work_path: Optional[PathLike] = None) -> None:
    """Rewrites the file in format ``version`` (4712 or 4713); ``name``
    replaces its "name" property."""
    path = os.fspath(path)
    encoded_name = name.encode("utf-8", "surrogateescape") if name else None
    check(lib.ZrfFileFormatConvertU(os.fsencode(path), _work_path(path, work_path), version, encoded_name),
          f"converting {path}")


def delete(path: PathLike, group: str, channels: Optional[Sequence[str]] = None, *, first: Optional[int] = None,
           last: Optional[int] = None, keep_empty: bool = False, work_path: Optional[PathLike] = None) -> None:
    """Removes the ``first`` (or the ``last``) values of the named channels
    of a group (all of its channels when ``channels`` is None).

    Exactly one of ``first`` and ``last`` is given; removing values from the
    start moves the channels' waveform start time with them. With
    ``keep_empty`` channels left without values stay in the file.
    """
    if (first is None) == (last is None):
        raise ValueError("give exactly one of first= and last=")
    count = first if first is not None else last
    if count < 0:
        raise ValueError("the number of values to remove must not be negative")
    path = os.fspath(path)
    names = [c.encode("utf-8", "surrogateescape") for c in channels] if channels else []
    array = (ctypes.c_char_p * max(len(names), 1))(*names)
    check(lib.ZrfFileDataDeleteU(os.fsencode(path), _work_path(path, work_path), group.encode("utf-8",
                                 "surrogateescape"), array if names else None, len(names),
                                 _AT_START if first is not None else _AT_END, count, 1 if keep_empty else 0,
                                 _SEGMENT_LIMIT, _SEGMENTS_PER_PIECE, _SIZE_THRESHOLD, _PIECE_LENGTH),
          f"deleting values from {path}")
