"""An open ZARF file."""

from __future__ import annotations

import os
from ctypes import byref, c_uint32, c_uint64, c_void_p
from typing import Dict, Iterator, List, Optional, Set, Tuple, Union

from . import paths
from ._library import check, lib, take_string
from ._error_table import (ZRF_ERR_BAD_HANDLE, ZRF_ERR_INVALID_OBJECT, ZRF_ERR_OBJECT_EXISTS, ZRF_ERR_OBJECT_NOT_FOUND,
                           ZRF_ERR_TARGET_EXISTS)
from .errors import ZarfError, ZarfFileExistsError, error_for_code
from .mapping import MappingMethods
from .properties import Properties

__all__ = ["File"]

_NONE = 0xFFFFFFFFFFFFFFFF

_OPEN = 0
_OPEN_OR_CREATE = 1
_CREATE = 2
_CREATE_NEW = 3
_READ_ONLY = 4

_FLAG_BIG_ENDIAN = 0x80

# The create modes add this to a name that does not end in it.
_DEFAULT_EXTENSION = ".zarf"

_FLUSH_ALL = 1
_FLUSH_ALL_TO_DISK = 2
_ENCODED_PATHS_KEPT = 4096

_FILTER_EXACT_PATH = 0

# mode -> (library open mode, writable)
_MODES = {
    "r": (_READ_ONLY, False),
    "r+": (_OPEN, True),
    "a": (_OPEN_OR_CREATE, True),
    "w": (_CREATE, True),
    "x": (_CREATE_NEW, True),
}

#: The format versions a new file can be written in.
VERSIONS = (4712, 4713)

PathLike = Union[str, "os.PathLike[str]"]


def _open_handle(path: str, mode: int, flags: int, version: int) -> int:
    handle = c_uint64(_NONE)
    check(lib.ZrfFileOpenExU(os.fsencode(path), mode, flags, version, byref(handle)), f"opening {path}")
    return handle.value


def _refuse_existing(path: str) -> None:
    """Mode "x": the file to be created must not exist (the library reports
    only that it could not create it)."""
    target = path if path.endswith(_DEFAULT_EXTENSION) else path + _DEFAULT_EXTENSION
    if os.path.lexists(target):
        raise ZarfFileExistsError(ZRF_ERR_TARGET_EXISTS, "the file exists", f"creating {target} (mode 'x')")


class File(MappingMethods):
    """A ZARF file, opened through libzarf.

    Args:
        path: the data file. The library keeps an index file beside it (the
            same path with ``_index`` appended). As in the C interface, a
            path that names no existing file gets the extension ``.zarf``
            added; :attr:`path` is the path actually used.
        mode: ``"r"`` read only (the file must exist); ``"r+"`` read and
            write (must exist); ``"a"`` read and write, created when missing;
            ``"w"`` created, or emptied when it exists; ``"x"`` created, fails
            when it exists.
        version: format version (4712 or 4713) of a file this call creates.
        big_endian: store the values of a new file in big-endian byte order
            (version 4713).

    Written values and properties collect in memory until :meth:`flush`
    writes them as one segment; :meth:`close` (and leaving a ``with`` block)
    flushes first. Use the file as a context manager.

    Like an h5py file, a ``File`` maps group names to groups (``keys()``,
    ``values()``, ``items()``, ``in``, iteration) and takes object paths:
    ``f["daq1/sine_5Hz"]`` or ``f["/'daq1'/'sine_5Hz'"]`` is a channel,
    ``f["daq1"]`` a group.
    """

    def __init__(self, path: PathLike, mode: str = "r", version: int = 4713, *, big_endian: bool = False):
        if mode not in _MODES:
            raise ValueError(f"mode must be one of {sorted(_MODES)}, not {mode!r}")
        if version not in VERSIONS:
            raise ValueError(f"format version must be one of {VERSIONS}, not {version!r}")
        self._handle: Optional[int] = None
        self._raw_handle: Optional[int] = None
        # True while refresh() could not open the file again; None once closed.
        self._reopen_pending: Optional[bool] = False
        self._mode = mode
        self._writable = _MODES[mode][1]
        self._version = version
        # Stored data type codes of channels, by path: given to
        # create_channel or used by an append, so that later appends need
        # not ask the library.
        self._declared: Dict[str, int] = {}
        # UTF-8 forms of the paths written to, for the append loop; bounded.
        self._encoded_paths: Dict[str, bytes] = {}
        # Properties removed through this handle, by object path: the file
        # is rewritten without them when it is closed.
        self._removed: Dict[str, Set[str]] = {}
        path = os.fspath(path)
        if mode == "x":
            _refuse_existing(path)
        self._handle = _open_handle(path, _MODES[mode][0], _FLAG_BIG_ENDIAN if big_endian else 0, version)
        out = c_void_p()
        check(lib.ZrfGetFilePathU(byref(out), self._handle), "file path")
        self.path: str = take_string(out)

    # ---- life cycle -------------------------------------------------------

    def __enter__(self) -> "File":
        return self

    def __exit__(self, *exc_info) -> None:
        self.close()

    def __del__(self) -> None:
        try:
            self.close()
        except Exception:  # never raise from a finaliser
            pass

    @property
    def closed(self) -> bool:
        return self._reopen_pending is None

    @property
    def mode(self) -> str:
        return self._mode

    @property
    def writable(self) -> bool:
        return self._writable

    def close(self) -> None:
        """Flushes what is pending (writable files) and closes the file;
        rewrites it when properties were removed (``del properties[name]``)."""
        self._reopen_pending = None
        if self._handle is None:
            return
        removed = {path: names for path, names in self._removed.items() if names}
        version = self.version if removed else self._version
        try:
            if self._writable:
                self.flush()
        finally:
            self._close_raw()
            handle, self._handle = self._handle, None
            check(lib.ZrfFileClose(handle), f"closing {self.path}")
        if removed:
            self._removed = {}
            from .rewrite import rewrite_without

            rewrite_without(self.path, removed, version)

    def flush(self, to_disk: bool = False) -> None:
        """Writes everything pending as one segment; with ``to_disk`` both
        files are then forced to disk."""
        status = lib.ZrfFileBufFlush(_FLUSH_ALL_TO_DISK if to_disk else _FLUSH_ALL, self._h)
        if status:
            check(status, f"flushing {self.path}")

    def refresh(self) -> None:
        """Sees what other processes appended since the file was opened.

        The library reads a file's segments when it opens it; a file opened
        read-only is therefore opened again. While a writer of another
        process has the file open, that reopen reads only the segments
        appended since the last one (see "Following a growing file" in the
        API guide). A writable file is this
        process's own view and needs no refresh. Another ``File`` of this
        process that has the file open keeps it loaded as it was: refresh
        sees new data only when no other one is open. While a writer (of any
        process using this library) has the file open, the segment it is
        half-way through is left out until it is complete, so a refresh of a
        growing file does not fail; an error it raises is a real fault.
        """
        if self._writable:
            return
        if self._reopen_pending is None:
            raise error_for_code(ZRF_ERR_BAD_HANDLE, "closed file")
        # Any handle left open would keep the file loaded as it was.
        self._close_raw()
        if self._handle is not None:
            handle, self._handle = self._handle, None
            self._reopen_pending = True
            check(lib.ZrfFileClose(handle), f"closing {self.path}")
        self._handle = _open_handle(self.path, _READ_ONLY, 0, self._version)
        self._reopen_pending = False

    @property
    def version(self) -> int:
        """The file's format version."""
        out = c_uint32()
        check(lib.ZrfFileVersionGetById(byref(out), self._h), "format version")
        return out.value

    # ---- objects ----------------------------------------------------------

    @property
    def properties(self) -> Properties:
        """The file object's properties."""
        return Properties(self, paths.FILE_PATH)

    @property
    def groups(self) -> "Groups":
        """The groups of the file, by name."""
        self._h  # fails on a closed file
        return Groups(self)

    def __getitem__(self, key: str) -> Union["File", "Group", "Channel"]:
        """The group or channel at an object path (see :func:`zarf.paths.resolve`);
        ``"/"`` is the file itself, as h5py's root group."""
        if key == paths.FILE_PATH:
            return self
        group, channel = paths.resolve(key, self.groups)
        if not group:
            raise KeyError(f"{key!r} names no group or channel")
        return self.groups[group][channel] if channel else self.groups[group]

    def __contains__(self, key: object) -> bool:
        try:
            self[key]  # type: ignore[index]
        except (KeyError, TypeError, ValueError):
            return False
        return True

    def __iter__(self) -> Iterator[str]:
        return iter(self.groups)

    def __len__(self) -> int:
        return len(self.groups)

    def __bool__(self) -> bool:
        # As for an h5py file: true while open, also when it holds no group.
        return not self.closed

    def follow(self, key: str, interval: float = 0.1, timeout: Optional[float] = None,
               start: int = 0) -> Iterator["np.ndarray"]:
        """Yields the values another process appends to the channel at ``key``
        (a path as for ``f[key]``), which need not exist yet: this waits for it.
        See :meth:`Channel.follow`."""
        group, channel = paths.resolve(key)
        if not channel:
            raise KeyError(f"{key!r} is not a channel path")
        return Channel(self, group, channel).follow(interval=interval, timeout=timeout, start=start)

    def to_xarray(self):
        """An ``xarray.Dataset`` of every channel (variables named
        ``group/channel``), see :func:`zarf.frames.to_xarray`."""
        from .frames import to_xarray

        return to_xarray(self, [c for g in self.values() for c in g.values()], self.properties)

    def create_group(self, name: str) -> "Group":
        """Creates a group; fails when the file has one of that name."""
        path = paths.object_path(paths.checked_name(name))
        if self._has_object(path):
            raise error_for_code(ZRF_ERR_OBJECT_EXISTS, f"creating group {name!r}")
        self._write_id(path)
        return Group(self, name)

    def require_group(self, name: str) -> "Group":
        """The group of that name, created when missing."""
        path = paths.object_path(paths.checked_name(name))
        if not self._has_object(path):
            self._write_id(path)
        return Group(self, name)

    def __repr__(self) -> str:
        if self.closed:
            return f"<zarf.File {self.path!r} (closed)>"
        return f"<zarf.File {self.path!r} (mode {self._mode!r}, version {self.version}, {len(self)} groups)>"

    # ---- internals shared with the object classes -------------------------

    @property
    def _h(self) -> int:
        if self._handle is None:
            context = "closed file" if self.closed else "file not open again after refresh()"
            raise error_for_code(ZRF_ERR_BAD_HANDLE, context)
        return self._handle

    def _model_id(self, path: str) -> int:
        out = c_uint64(_NONE)
        check(lib.ZrfFileGetObjIdFromPathU(path.encode("utf-8", "surrogateescape"), self._h, byref(out)), path)
        return out.value

    def _view_id(self, handle: int, path: str) -> int:
        out = c_uint64(_NONE)
        check(lib.ZrfFileBufGetObjIdFromPathU(path.encode("utf-8", "surrogateescape"), handle, byref(out)), path)
        return out.value

    def _has_object(self, path: str) -> bool:
        return self._view_id(self._h, path) != _NONE or self._model_id(path) != _NONE

    def _take_in(self, handle: int, path: str, with_properties: bool = True) -> None:
        """Brings the file's object at path into a handle's view, with all
        its properties or with none."""
        encoded = path.encode("utf-8", "surrogateescape")
        status = c_uint32()
        check(lib.ZrfFileBufFilterClear(handle), path)
        try:
            if with_properties:
                check(lib.ZrfFileBufFilterAddU(encoded, _FILTER_EXACT_PATH, handle), path)
                check(lib.ZrfFileBufRead(0, byref(status), handle), f"reading {path}")
            else:
                check(lib.ZrfFileBufPropFilterAddU(encoded, None, 0, handle), path)
                check(lib.ZrfFileBufReadEx(0, byref(status), handle), f"reading {path}")
        finally:
            check(lib.ZrfFileBufFilterClear(handle), path)

    def _read_id(self, path: str, with_properties: bool = False, missing_ok: bool = False) -> Optional[int]:
        """The handle's object id for reading the object at path.

        Ids lapse when a flush writes an object, so they are looked up for
        every operation. An object of the file that the handle does not hold
        yet (or, for properties, may hold without the file's properties) is
        taken in with a buffered read.
        """
        handle = self._h
        obj = self._view_id(handle, path)
        if (obj == _NONE or with_properties) and self._model_id(path) != _NONE:
            self._take_in(handle, path)
            obj = self._view_id(handle, path)
        if obj == _NONE:
            if missing_ok:
                return None
            raise error_for_code(ZRF_ERR_OBJECT_NOT_FOUND, path)
        return obj

    def _write_id(self, path: str) -> int:
        """The handle's object id for changing the object at path, which is
        created when the file does not hold it."""
        encoded = self._encoded_paths.get(path)
        if encoded is None:
            if len(self._encoded_paths) >= _ENCODED_PATHS_KEPT:
                self._encoded_paths.clear()
            encoded = self._encoded_paths[path] = path.encode("utf-8", "surrogateescape")
        out = c_uint64(_NONE)
        status = lib.ZrfObjCreateOrGetU(encoded, self._h, byref(out))
        if status:
            check(status, path)
        return out.value

    def _raw_read_id(self, path: str) -> Tuple[int, int]:
        """A second, read-only handle and its id for the object at path, taken
        in without properties: its values are read as stored, unscaled."""
        if self._raw_handle is None:
            self._raw_handle = _open_handle(self.path, _READ_ONLY, 0, self._version)
        obj = self._view_id(self._raw_handle, path)
        if obj == _NONE:
            self._take_in(self._raw_handle, path, with_properties=False)
            obj = self._view_id(self._raw_handle, path)
        if obj == _NONE:
            raise error_for_code(ZRF_ERR_OBJECT_NOT_FOUND, path)
        return self._raw_handle, obj

    def _close_raw(self) -> None:
        if self._raw_handle is not None:
            handle, self._raw_handle = self._raw_handle, None
            check(lib.ZrfFileClose(handle), f"closing {self.path}")

    def _object_paths(self) -> List[str]:
        """Paths of the file's objects in the order the file lists them,
        including objects created through this handle and not yet written."""
        count = c_uint64()
        check(lib.ZrfFileGetObjCnt(byref(count), self._h), "object count")
        out: List[str] = []
        for obj in range(count.value):
            text = c_void_p()
            try:
                check(lib.ZrfFileGetObjPathU(byref(text), self._h, obj))
            except ZarfError as exc:
                if exc.code == ZRF_ERR_INVALID_OBJECT:  # an empty slot
                    continue
                raise
            out.append(take_string(text))
        return out


from .objects import Channel, Group, Groups  # noqa: E402  (the object classes refer back to File)
