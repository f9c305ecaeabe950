"""Groups and channels."""

from __future__ import annotations

import ctypes
import time as _time
from collections.abc import Mapping
from ctypes import byref, c_uint32, c_uint64, c_void_p
from typing import TYPE_CHECKING, Any, Dict, Iterator, List, Optional, Tuple

import numpy as np

from . import indexing, paths
from . import dtypes as t
from ._error_table import ZRF_ERR_INVALID_PROPERTY, ZRF_ERR_NOT_SUPPORTED, ZRF_ERR_OBJECT_EXISTS
from ._library import check, free, lib
from .conversion import checked_values
from .errors import ZarfError, ZarfNotSupportedError, ZarfObjectError, ZarfPropertyError, ZarfStateError, error_for_code
from .mapping import MappingMethods
from .properties import Properties

if TYPE_CHECKING:  # pragma: no cover
    from .file import File
    from .scaling import Scales

__all__ = ["Group", "Channel", "Groups", "Channels"]

_NONE = 0xFFFFFFFFFFFFFFFF
# Values per library call: bounds the library's temporary buffers for
# scaled reads and the arrays of string pointers.
_BLOCK = 1 << 24
_STRING_BLOCK = 1 << 16


class Groups(Mapping):
    """The groups of a file, by name, in the order of the file."""

    def __init__(self, file: "File"):
        self._file = file

    def _names(self) -> List[str]:
        # A channel's group counts even where the file holds no object for it.
        names: Dict[str, None] = {}
        for path in self._file._object_paths():
            group, _ = paths.split_path(path)
            if group:
                names.setdefault(group)
        return list(names)

    def __getitem__(self, name: str) -> "Group":
        if name not in self:
            raise KeyError(name)
        return Group(self._file, name)

    def __iter__(self) -> Iterator[str]:
        return iter(self._names())

    def __len__(self) -> int:
        return len(self._names())

    def __contains__(self, name: object) -> bool:
        if not isinstance(name, str) or not name:
            return False
        return self._file._has_object(paths.object_path(name)) or name in self._names()

    def __repr__(self) -> str:
        return f"<zarf.Groups of {self._file.path!r}: {self._names()!r}>"


class Channels(Mapping):
    """The channels of a group, by name, in the order of the file."""

    def __init__(self, group: "Group"):
        self._group = group

    def _names(self) -> List[str]:
        names: Dict[str, None] = {}
        for path in self._group.file._object_paths():
            group, channel = paths.split_path(path)
            if channel and group == self._group.name:
                names.setdefault(channel)
        return list(names)

    def __getitem__(self, name: str) -> "Channel":
        if name not in self:
            raise KeyError(name)
        return Channel(self._group.file, self._group.name, name)

    def __iter__(self) -> Iterator[str]:
        return iter(self._names())

    def __len__(self) -> int:
        return len(self._names())

    def __contains__(self, name: object) -> bool:
        return (isinstance(name, str) and bool(name)
                and self._group.file._has_object(paths.object_path(self._group.name, name)))

    def __repr__(self) -> str:
        return f"<zarf.Channels of group {self._group.name!r}: {self._names()!r}>"


class Group(MappingMethods):
    """A group of a file: a named collection of channels with properties.

    It maps channel names to channels (``keys()``, ``values()``,
    ``items()``, ``in``, iteration, ``len``) like an h5py group.
    """

    def __init__(self, file: "File", name: str):
        self.file = file
        self.name = name
        self.path = paths.object_path(name)

    @property
    def properties(self) -> Properties:
        return Properties(self.file, self.path)

    @property
    def channels(self) -> Channels:
        return Channels(self)

    def __getitem__(self, name: str) -> "Channel":
        return self.channels[name]

    def __contains__(self, name: object) -> bool:
        return name in self.channels

    def __iter__(self) -> Iterator[str]:
        return iter(self.channels)

    def __len__(self) -> int:
        return len(self.channels)

    @property
    def scales(self) -> "Scales":
        """The group's scaling information, used by its channels that have none of their own."""
        from .scaling import Scales

        return Scales(self.file, self.path)

    def create_channel(self, name: str, dtype: Any = None) -> "Channel":
        """Creates a channel; fails when the group has one of that name.

        ``dtype`` (a NumPy dtype, ``str``, or ``"datetime64"`` for
        timestamps) fixes the type of the values; without it the first
        :meth:`Channel.append` decides.
        """
        path = paths.object_path(self.name, paths.checked_name(name))
        if self.file._has_object(path):
            raise error_for_code(ZRF_ERR_OBJECT_EXISTS, f"creating channel {path}")
        return self._make_channel(name, path, dtype)

    def to_dataframe(self, channels: Optional[List[str]] = None, time: str = "auto"):
        """A ``pandas.DataFrame`` of the group's channels (or the named ones),
        which must be of equal length; see :func:`zarf.frames.to_dataframe`."""
        from .frames import to_dataframe

        return to_dataframe(self._chosen(channels), time)

    def to_xarray(self, channels: Optional[List[str]] = None):
        """An ``xarray.Dataset`` of the group's channels; see :func:`zarf.frames.to_xarray`."""
        from .frames import to_xarray

        return to_xarray(self.file, self._chosen(channels), self.properties)

    def _chosen(self, names: Optional[List[str]]) -> List["Channel"]:
        return [self[name] for name in (self.keys() if names is None else names)]

    def require_channel(self, name: str, dtype: Any = None) -> "Channel":
        """The channel of that name, created when missing."""
        path = paths.object_path(self.name, paths.checked_name(name))
        if self.file._has_object(path):
            return Channel(self.file, self.name, name)
        return self._make_channel(name, path, dtype)

    def _make_channel(self, name: str, path: str, dtype: Any) -> "Channel":
        # The type is checked before anything is created, so that a bad one
        # leaves no channel behind.
        code = None if dtype is None else t.code_of_dtype(dtype)
        self.file._write_id(self.path)
        self.file._write_id(path)
        if code is not None:
            self.file._declared[path] = code
        return Channel(self.file, self.name, name)

    def __repr__(self) -> str:
        if self.file.closed:
            return f"<zarf.Group {self.name!r} (file closed)>"
        return f"<zarf.Group {self.name!r} ({len(self)} channels)>"


class Channel:
    """A channel: a sequence of values of one data type, with properties.

    ``len(channel)`` counts its values, including values appended and not
    yet flushed; ``channel[a:b]`` and :meth:`read` return them as a NumPy
    array.
    """

    def __init__(self, file: "File", group: str, name: str):
        self.file = file
        self.group = group
        self.name = name
        self.path = paths.object_path(group, name)

    def __repr__(self) -> str:
        where = f"{self.group}/{self.name}" if "/" not in self.group + self.name else self.path
        if self.file.closed:
            return f"<zarf.Channel {where!r} (file closed)>"
        try:
            dtype, count = self.dtype, len(self)
        except ZarfObjectError:
            return f"<zarf.Channel {where!r} (not in the file yet)>"
        unit = self.unit
        return (f"<zarf.Channel {where!r}: shape ({count},), dtype {dtype}"
                + (f", unit {unit!r}" if unit else "") + ">")

    @property
    def unit(self) -> Optional[str]:
        """The ``unit_string`` property, or None."""
        unit = self.properties.get("unit_string")
        return None if unit is None else str(unit)

    @property
    def properties(self) -> Properties:
        return Properties(self.file, self.path)

    @property
    def scales(self) -> "Scales":
        """The channel's scaling information: add scales through it."""
        from .scaling import Scales

        return Scales(self.file, self.path)

    # ---- types ------------------------------------------------------------

    def _type_of(self, handle: int, obj: int) -> int:
        out = c_uint32()
        status = lib.ZrfObjRawGetType(byref(out), handle, obj)
        if status:
            check(status, f"data type of {self.path}")
        return out.value

    def _scaled_by(self, paths_to_check: Tuple[str, ...]) -> bool:
        return any(int(Properties(self.file, path).get("KX_Number_Of_Scales", 0)) > 0 for path in paths_to_check)

    def _source(self, scaled: bool) -> Tuple[int, int, bool]:
        """(handle, object id, whether pending values are readable) for a read.

        Reading through the file's handle delivers scaled values once the
        library has built the channel's scalers (which asking for the data
        type does). Raw values of a channel with scales of its own are read
        through a second handle that holds the channel without them.
        """
        if scaled:
            return self.file._h, self.file._read_id(self.path), True
        inherited = (paths.object_path(self.group), paths.FILE_PATH)
        if not self._scaled_by((self.path,) + inherited):
            return self.file._h, self.file._read_id(self.path), True
        if self._scaled_by(inherited):
            raise ZarfNotSupportedError(ZRF_ERR_NOT_SUPPORTED, "raw values of a channel scaled by its group or file cannot be read",
                                        self.path)
        handle, obj = self.file._raw_read_id(self.path)
        return handle, obj, False

    @property
    def type_code(self) -> int:
        """The data type code of the values that reading delivers: the raw
        type, or double (10) for a scaled channel; 0 while it has no values."""
        declared = self.file._declared.get(self.path, 0)
        handle, obj, _ = self._source(True)
        return self._type_of(handle, obj) or declared

    @property
    def dtype(self) -> Optional[np.dtype]:
        """The NumPy dtype of the arrays that :meth:`read` returns (object for
        strings, ``datetime64[ns]`` for timestamps); ``None`` while unknown."""
        return _array_dtype(self.type_code)

    def _stored_code(self) -> int:
        """The type code of the values as stored, 0 when there are none yet."""
        declared = self.file._declared.get(self.path)
        if declared:
            return declared
        if not self.file._has_object(self.path):
            return 0
        try:
            handle, obj, _ = self._source(False)
        except (ZarfStateError, ZarfNotSupportedError):
            return 0  # the stored type cannot be learnt now: the values decide
        return self._type_of(handle, obj)

    # ---- reading ----------------------------------------------------------

    def __len__(self) -> int:
        count = c_uint64()
        check(lib.ZrfObjRawGetCntAll(byref(count), self.file._h, self.file._read_id(self.path)),
              f"value count of {self.path}")
        return count.value

    @property
    def shape(self) -> Tuple[int]:
        return (len(self),)

    @property
    def size(self) -> int:
        return len(self)

    ndim = 1

    def __getitem__(self, key: Any) -> Any:
        """NumPy indexing of the values: integers, slices with steps,
        negative indexes, integer lists and arrays, boolean masks, ``...``.
        Only what the index selects is read."""
        return indexing.take(indexing.plan(key, len(self)), self.read)

    def __array__(self, dtype: Any = None) -> np.ndarray:
        values = self.read()
        return values if dtype is None else values.astype(dtype)

    def __iter__(self) -> Iterator[Any]:
        return iter(self.read())

    def read(self, start: int = 0, count: Optional[int] = None, scaled: bool = True, *,
             exact_timestamps: bool = False, out: Optional[np.ndarray] = None) -> np.ndarray:
        """Reads ``count`` values (all to the end when ``None``) from value ``start``.

        Returns an array of the channel's dtype: doubles for a scaled channel
        (``scaled=False`` gives the stored raw values), an object array of
        ``str`` for strings, and ``datetime64[ns]`` for timestamps
        (``exact_timestamps=True`` gives :data:`~zarf.TIMESTAMP_DTYPE`
        pairs instead).

        With ``out``, a writeable C-contiguous one-dimensional array of
        exactly that dtype, the values go into ``out`` instead of a new
        array: at most ``len(out)`` of them when ``count`` is ``None``, else
        ``count``, which must not exceed ``len(out)``. The result is then the
        view ``out[:n]`` of the ``n`` values read. Reading chunks of a long
        channel into one array this way spares a fresh array per chunk. Any
        other ``out``, and ``out`` for strings or for timestamps without
        ``exact_timestamps``, raises ``TypeError`` or ``ValueError`` before
        anything is read.
        """
        if start < 0:
            raise ValueError("start must not be negative")
        handle, obj, pending = self._source(scaled)
        code = self._type_of(handle, obj) or self.file._declared.get(self.path, t.TYPE_F64)
        if out is not None:
            _check_out(out, code, exact_timestamps, count, self.path)
            # The reads stop where the values end: no count is needed.
            count = len(out) if count is None else max(0, int(count))
        else:
            available = c_uint64()
            status = lib.ZrfObjRawGetCntAll(byref(available), handle, obj)
            if status:
                check(status, f"value count of {self.path}")
            total = max(0, available.value - start)
            count = total if count is None else max(0, min(int(count), total))
        if code == t.TYPE_STRING:
            return self._read_strings(handle, obj, start, count)
        dtype = t.dtype_of_code(code)
        if dtype is None:
            raise ZarfNotSupportedError(ZRF_ERR_NOT_SUPPORTED, f"values of data type {code:#x} cannot be read as an array", self.path)
        if out is None:
            out = np.empty(count, dtype)
        done = 0
        while done < count:
            got = c_uint64(min(_BLOCK, count - done))
            address = out.ctypes.data + done * out.itemsize
            status = lib.ZrfObjRawGetIM(address, start + done, byref(got), handle, obj, 1, 1 if pending else 0)
            if status:
                check(status, f"reading {self.path}")
            if got.value == 0:
                break
            done += got.value
        out = out[:done]
        if code == t.TYPE_TIMESTAMP and not exact_timestamps:
            return t.timestamps_to_datetime64(out)
        return out

    def read_into(self, out: np.ndarray, start: int = 0, scaled: bool = True, *,
                  exact_timestamps: bool = False) -> int:
        """Reads up to ``len(out)`` values from value ``start`` into ``out``
        and returns how many it read: ``read(start, scaled=scaled,
        exact_timestamps=exact_timestamps, out=out)``, counted."""
        return len(self.read(start, None, scaled, exact_timestamps=exact_timestamps, out=out))

    def _read_strings(self, handle: int, obj: int, start: int, count: int) -> np.ndarray:
        out = np.empty(count, dtype=object)
        done = 0
        while done < count:
            strings, lengths = c_void_p(), c_void_p()
            got = c_uint64(min(_STRING_BLOCK, count - done))
            check(lib.ZrfObjRawGetStringU(byref(strings), byref(lengths), start + done, byref(got), handle, obj, 1),
                  f"reading {self.path}")
            try:
                n = got.value
                pointers = (c_void_p * n).from_address(strings.value) if n else []
                sizes = (c_uint32 * n).from_address(lengths.value) if n else []
                for k in range(n):
                    out[done + k] = ctypes.string_at(pointers[k], sizes[k]).decode("utf-8", "surrogateescape")
                    free(c_void_p(pointers[k]))
            finally:
                free(strings)
                free(lengths)
            if got.value == 0:
                break
            done += got.value
        return out[:done]

    # ---- writing ----------------------------------------------------------

    def append(self, values: Any) -> None:
        """Appends values; they are written with the next flush.

        The values are converted to the channel's type (given at creation,
        or that of the values already stored); a channel without either takes
        the type of the values (Python ``int`` as int64, ``float`` as double).
        """
        code = self._stored_code()
        if code == 0:
            code = _infer_code(values)
        obj = self.file._write_id(self.path)
        if code == t.TYPE_STRING:
            self._append_strings(values, obj)
        else:
            # The caller's own array when it already has the layout: no copy.
            array = values if _has_layout(values, code) else _as_values(values, code, self.path)
            status = lib.ZrfObjRawSet(code, array.size, _data_address(array), self.file._h, obj)
            if status:
                check(status, f"appending to {self.path}")
        self.file._declared[self.path] = code

    def _append_strings(self, values: Any, obj: int) -> None:
        if isinstance(values, (str, bytes)):
            values = [values]
        encoded = [v if isinstance(v, bytes) else str(v).encode("utf-8", "surrogateescape")
                   for v in np.asarray(values, dtype=object).ravel()]
        n = len(encoded)
        strings = (ctypes.c_char_p * max(n, 1))(*encoded)
        lengths = (c_uint32 * max(n, 1))(*[len(e) for e in encoded])
        check(lib.ZrfObjRawSetStringU(t.TYPE_STRING, n, strings, lengths, self.file._h, obj),
              f"appending to {self.path}")

    # ---- time and following -----------------------------------------------

    def time(self, absolute: bool = False, start: int = 0, count: Optional[int] = None) -> np.ndarray:
        """The time of each value (of ``count`` values from value ``start``)
        from the waveform properties.

        Seconds ``wf_start_offset + k * wf_increment`` as doubles, or with
        ``absolute`` the instants after ``wf_start_time`` as
        ``datetime64[ns]``. Raises :class:`~zarf.ZarfPropertyError` (a
        ``KeyError``) naming the property that is missing.
        """
        props = dict(self.properties.items())
        needed = ("wf_increment", "wf_start_time") if absolute else ("wf_increment",)
        for name in needed:
            if name not in props:
                raise ZarfPropertyError(ZRF_ERR_INVALID_PROPERTY, f"no property {name!r}, which time() needs "
                                        f"({' and '.join(needed)})", self.path)
        increment = float(props["wf_increment"])
        offset = float(props.get("wf_start_offset", 0.0))
        stop = len(self) if count is None else min(len(self), start + count)
        seconds = offset + np.arange(start, max(start, stop), dtype=np.float64) * increment
        if not absolute:
            return seconds
        start = t.Timestamp.coerce(props["wf_start_time"]).to_datetime64()
        return start + np.round(seconds * 1e9).astype("timedelta64[ns]")

    def to_series(self, time: str = "auto"):
        """A ``pandas.Series`` of the values; see :func:`zarf.frames.to_series`."""
        from .frames import to_series

        return to_series(self, time)

    def follow(self, interval: float = 0.1, timeout: Optional[float] = None, start: int = 0) -> Iterator[np.ndarray]:
        """Yields the channel's new values as another process appends them.

        Each step refreshes the file (see :meth:`File.refresh`) and yields the
        values that arrived since the last step, starting at value ``start``.
        The channel need not exist yet: ``zarf.Channel(f, group, name)`` (or
        :meth:`File.follow` with its path) waits for it to appear. Stops when
        no value has arrived for ``timeout`` seconds; ``None`` follows forever.
        While the writer has the file open, a refresh sees the file up to its
        last complete segment; an error it raises is a real fault of the file.
        """
        position = start
        last_growth = _time.monotonic()
        while True:
            n = self._count_if_present()
            if n > position:
                values = self.read(position, n - position)
                position += len(values)
                last_growth = _time.monotonic()
                yield values
                continue
            if timeout is not None and _time.monotonic() - last_growth >= timeout:
                return
            _time.sleep(interval)
            # A segment the writer has not finished is left out until it is
            # complete; a failure here means the file is damaged.
            self.file.refresh()

    def _count_if_present(self) -> int:
        if self.file._handle is None:
            return 0
        try:
            return len(self)
        except ZarfObjectError:
            return 0


def _array_dtype(code: int) -> Optional[np.dtype]:
    if code == t.TYPE_STRING:
        return np.dtype(object)
    if code == t.TYPE_TIMESTAMP:
        return np.dtype("datetime64[ns]")
    dtype = t.dtype_of_code(code)
    return None if dtype is None else np.dtype(dtype)


def _infer_code(values: Any) -> int:
    if isinstance(values, (str, bytes)):
        return t.TYPE_STRING
    array = np.asarray(values)
    if array.dtype.kind == "O":
        sample = array.ravel()[0] if array.size else None
        if isinstance(sample, (str, bytes)):
            return t.TYPE_STRING
        if isinstance(sample, (t.Timestamp,)) or hasattr(sample, "timetuple"):
            return t.TYPE_TIMESTAMP
    return t.code_of_dtype(array.dtype)


def _check_out(out: Any, code: int, exact_timestamps: bool, count: Optional[int], path: str) -> None:
    """Refuses an ``out`` that read() cannot fill in place."""
    if not isinstance(out, np.ndarray):
        raise TypeError(f"out must be a NumPy array, not {type(out).__name__}")
    if code == t.TYPE_STRING or (code == t.TYPE_TIMESTAMP and not exact_timestamps):
        raise TypeError(f"{path} reads as new {_array_dtype(code)} objects, not into out")
    dtype = t.dtype_of_code(code)
    if dtype is None or out.dtype != np.dtype(dtype):
        raise TypeError(f"out has dtype {out.dtype}; {path} reads as {dtype}")
    if out.ndim != 1 or not out.flags.c_contiguous:
        raise ValueError("out must be one-dimensional and C-contiguous")
    if not out.flags.writeable:
        raise ValueError("out must be writeable")
    if count is not None and count > len(out):
        raise ValueError(f"count {count} exceeds the {len(out)} values out holds")


def _data_address(array: np.ndarray) -> int:
    """The address of a contiguous array's first byte. Through the buffer
    protocol it costs a third of ``array.ctypes.data``, which matters for a
    loop of small appends; read-only and empty arrays take the slow way."""
    try:
        return ctypes.addressof(ctypes.c_char.from_buffer(array))
    except (TypeError, ValueError):
        return array.ctypes.data


def _has_layout(values: Any, code: int) -> bool:
    """Whether values already are a contiguous one-dimensional array of the
    type's layout, to be handed to the library as they are."""
    return (type(values) is np.ndarray and values.ndim == 1 and values.flags.c_contiguous
            and code != t.TYPE_TIMESTAMP and values.dtype == t.dtype_of_code(code))


def _as_values(values: Any, code: int, path: str) -> np.ndarray:
    """The values as a contiguous one-dimensional array of the type's layout."""
    if code == t.TYPE_TIMESTAMP:
        array = np.asarray(values)
        if array.dtype != t.TIMESTAMP_DTYPE:
            if array.dtype.kind == "O":
                array = np.array([t.Timestamp.coerce(v).to_datetime64() if isinstance(v, t.Timestamp) else v
                                  for v in array.ravel()], dtype="datetime64[ns]")
            array = t.datetime64_to_timestamps(array)
    else:
        dtype = t.dtype_of_code(code)
        if dtype is None:
            raise ZarfNotSupportedError(ZRF_ERR_NOT_SUPPORTED, f"values of data type {code:#x} cannot be written", "append")
        array = checked_values(values, np.dtype(dtype), path)
    if array.ndim > 1:
        raise ValueError("channel values must be one-dimensional")
    return np.ascontiguousarray(array.ravel())
