"""Rewriting closed files: defragmentation, data deletion, format conversion,
and the repair of a file whose writer stopped while it began a segment.

Each function works on a file that no handle has open. The rewriting ones
write a compact copy to a work file (by default beside the file, so that it
can be renamed into place) and then replace the file and its index file.
"""

from __future__ import annotations

import ctypes
import os
import shutil
from typing import NamedTuple, Optional, Sequence, Tuple, Union

from ._error_table import ZRF_ERR_FILE_IN_USE, ZRF_ERR_NOT_ZARF
from ._library import check, lib
from ._writer_lock import exclusive, writer_holds
from .errors import ZarfError, error_for_code
from .file import File

__all__ = ["defragment", "convert", "delete", "repair", "RepairResult"]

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


class RepairResult(NamedTuple):
    """What :func:`repair` kept and cut."""

    path: str  # the repaired file: ``output``, or the file itself
    segments_kept: int
    bytes_kept: int
    bytes_cut: int  # 0 when the file needed no repair
    backup: Optional[str]  # the copy of the file as it was, when one was kept


_LEAD_IN = 28
_DATA_TAG = b"ZRFm"
_TOC_BIG_ENDIAN = 0x40
_VERSIONS = (4712, 4713)
_INDEX_SUFFIX = "_index"
_BACKUP_SUFFIX = ".bak"


def _whole_segments(path: str) -> Tuple[Optional[int], int, int]:
    """Walks the lead-ins of the data file: (where the bytes that are no
    whole segment start, or None when the file ends in a segment the library
    reads; the number of whole segments; the file size). Only a file that
    ends inside a segment's lead-in or metadata gets an offset; bytes that
    are no lead-in where a segment should start raise NotAZarfFileError."""
    with open(path, "rb") as f:
        size = os.fstat(f.fileno()).st_size
        position = segments = 0
        while position < size:
            if size - position < _LEAD_IN:
                return position, segments, size
            f.seek(position)
            lead_in = f.read(_LEAD_IN)
            order = "big" if int.from_bytes(lead_in[4:8], "little") & _TOC_BIG_ENDIAN else "little"
            if lead_in[:4] != _DATA_TAG or int.from_bytes(lead_in[8:12], order) not in _VERSIONS:
                raise error_for_code(ZRF_ERR_NOT_ZARF, f"repairing {path}: segment {segments + 1} at byte {position} is no "
                                                "segment lead-in; that is damage, not a cut-off segment start")
            following = int.from_bytes(lead_in[12:20], order)
            metadata = int.from_bytes(lead_in[20:28], order)
            available = size - position - _LEAD_IN
            if metadata > available:
                return position, segments, size
            segments += 1
            if following > available:  # unfinished, or cut inside its raw data: read to the end
                return None, segments, size
            position += _LEAD_IN + following
        return None, segments, size


def _verify(path: str) -> None:
    """Opens the file through the library as a reader would."""
    if os.path.getsize(path) == 0:
        return
    with File(path):
        pass


def _remove_index(path: str) -> None:
    try:
        os.remove(path + _INDEX_SUFFIX)
    except FileNotFoundError:
        pass


def _copy_prefix(source: str, target: str, length: int) -> None:
    with open(source, "rb") as src, open(target, "xb") as dst:
        try:
            remaining = length
            while remaining > 0:
                block = src.read(min(remaining, 1 << 20))
                if not block:
                    raise OSError(f"{source} ended before byte {length}")
                dst.write(block)
                remaining -= len(block)
            dst.flush()
            os.fsync(dst.fileno())
        except BaseException:
            dst.close()
            os.remove(target)
            raise


def _keep_backup(path: str) -> str:
    backup = path + _BACKUP_SUFFIX
    if os.path.exists(backup) or os.path.exists(backup + _INDEX_SUFFIX):
        raise FileExistsError(f"the backup {backup} exists already: move it away, or repair with in_place=True "
                              "or output=")
    try:
        shutil.copyfile(path, backup)
        if os.path.exists(path + _INDEX_SUFFIX):
            shutil.copyfile(path + _INDEX_SUFFIX, backup + _INDEX_SUFFIX)
    except BaseException:
        for leftover in (backup, backup + _INDEX_SUFFIX):
            if os.path.exists(leftover):
                os.remove(leftover)
        raise
    return backup


def repair(path: PathLike, *, in_place: bool = False, output: Optional[PathLike] = None) -> RepairResult:
    """Makes a file readable again whose writer stopped (a crash, a kill)
    while it began a new segment: such a file ends inside that segment's
    lead-in or metadata, and the library refuses to open it, although
    every segment before is whole.

    Cuts the file back to the end of its last whole segment and removes its
    index file, which no longer matches. By default a copy of the file as it
    was is kept as ``path + ".bak"`` (with its index file); ``in_place``
    keeps none; ``output`` writes the repaired file there (it must not
    exist) and leaves ``path`` as it is. A file that opens already is left
    alone (``bytes_cut`` is 0); damage anywhere else raises the library's
    error.

    A file that a writer has open (a program that writes it through the
    library holds a lock on it; a killed writer holds none) raises
    ZarfFileInUseError (code 5) and is left as it is: its end is a segment
    on its way. The lock is held exclusive while the file is cut, so that a
    writer cannot open it meanwhile.
    """
    if in_place and output is not None:
        raise ValueError("give at most one of in_place=True and output=")
    path = os.fspath(path)
    with exclusive(path) as taken:
        if not taken:
            why = ("a writer has the file open; repair it once the writer has stopped" if writer_holds(path)
                   else "the file is being rewritten; repair it once that has finished")
            raise error_for_code(ZRF_ERR_FILE_IN_USE, f"repairing {path}: {why}")
        return _repair(path, in_place, output)


def _repair(path: str, in_place: bool, output: Optional[PathLike]) -> RepairResult:
    cut, segments, size = _whole_segments(path)
    if cut is None:
        try:
            _verify(path)
        except ZarfError as error:
            raise error_for_code(error.code, f"repairing {path}: the damage is not a cut-off segment start at the "
                                             "end of the file, which is all that repair mends") from error
        return RepairResult(path, segments, size, 0, None)
    if os.path.getsize(path) != size:
        raise error_for_code(ZRF_ERR_NOT_ZARF, f"repairing {path}: the file is growing; a writer still has it open")
    backup = None
    target = path
    if output is not None:
        target = os.fspath(output)
        _copy_prefix(path, target, cut)
        _remove_index(target)
    else:
        if not in_place:
            backup = _keep_backup(path)
        os.truncate(path, cut)
        _remove_index(path)
    _verify(target)
    return RepairResult(target, segments, cut, size - cut, backup)
