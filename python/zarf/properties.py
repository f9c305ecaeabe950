"""The properties of a file, group or channel as a mapping."""

from __future__ import annotations

import ctypes
import datetime as _dt
from collections.abc import Mapping
from ctypes import byref, c_uint32, c_uint64, c_void_p
from typing import TYPE_CHECKING, Any, Iterator, Optional, Tuple

import numpy as np

from . import dtypes as t
from ._library import check, lib, take_string
from .conversion import checked_values
from ._error_table import ZRF_ERR_READ_ONLY
from .errors import error_for_code
from .paths import FILE_PATH

if TYPE_CHECKING:  # pragma: no cover
    from .file import File

__all__ = ["Properties", "encode_value"]

_NONE = 0xFFFFFFFFFFFFFFFF
_I64_MIN, _I64_MAX, _U64_MAX = -(1 << 63), (1 << 63) - 1, (1 << 64) - 1


def encode_value(value: Any, dtype: Any = None) -> Tuple[int, Any]:
    """Picks the data type code for a Python or NumPy value and packs it.

    Returns the code and a ctypes object whose address is handed to the
    library. ``bool`` is boolean, ``int`` is 64-bit signed (unsigned when only
    that fits), ``float`` double, ``complex`` complex128, ``str`` string, and
    ``datetime``, ``numpy.datetime64`` and :class:`~zarf.Timestamp` are
    timestamps. NumPy scalars keep their own type; ``dtype`` forces one.
    """
    if dtype is not None:
        code = t.code_of_dtype(dtype)
    elif isinstance(value, (bool, np.bool_)):
        code = t.TYPE_BOOL
    elif isinstance(value, (str, bytes)):
        code = t.TYPE_STRING
    elif isinstance(value, (t.Timestamp, _dt.datetime, np.datetime64)):
        code = t.TYPE_TIMESTAMP
    elif isinstance(value, np.generic):
        code = t.code_of_dtype(value.dtype)
    elif isinstance(value, int):
        if _I64_MIN <= value <= _I64_MAX:
            code = t.TYPE_I64
        elif 0 <= value <= _U64_MAX:
            code = t.TYPE_U64
        else:
            raise OverflowError(f"integer {value} does not fit in 64 bits")
    elif isinstance(value, float):
        code = t.TYPE_F64
    elif isinstance(value, complex):
        code = t.TYPE_COMPLEX128
    else:
        raise TypeError(f"no ZARF property type for {type(value).__name__}")

    if code == t.TYPE_STRING:
        text = value if isinstance(value, bytes) else str(value).encode("utf-8", "surrogateescape")
        return code, ctypes.create_string_buffer(text)
    if code == t.TYPE_TIMESTAMP:
        stamp = t.Timestamp.coerce(value)
        packed = np.zeros(1, t.TIMESTAMP_DTYPE)
        packed["seconds"], packed["fraction"] = stamp.seconds, stamp.fraction
        return code, ctypes.create_string_buffer(packed.tobytes(), 16)
    packed = checked_values(value, np.dtype(t.dtype_of_code(code)), "property value")
    return code, ctypes.create_string_buffer(packed.tobytes(), packed.itemsize)


def _decode_value(code: int, raw: bytes) -> Any:
    if code == t.TYPE_TIMESTAMP:
        pair = np.frombuffer(raw, t.TIMESTAMP_DTYPE)[0]
        return t.Timestamp(int(pair["seconds"]), int(pair["fraction"]))
    if code == t.TYPE_BOOL:
        return raw[0] != 0
    return np.frombuffer(raw, t.dtype_of_code(code))[0]


class Properties(Mapping):
    """The properties of one object, by name.

    Reading gives NumPy scalars for numbers (so that their exact type
    survives a round trip), ``bool``, ``str`` and :class:`~zarf.Timestamp`.
    Assigning maps Python types as :func:`encode_value` says; use
    :meth:`set` to choose the type. ``del properties[name]`` removes one
    from a writable file: it is gone at once for this ``File``, and from the
    file when it is closed, which then rewrites the file without it (see
    :mod:`zarf.rewrite`).

    In files of version 4713, groups and channels show their name as the
    property ``"name"``; assigning it renames the object when the file is
    next flushed.
    """

    def __init__(self, file: "File", path: str):
        self._file = file
        self._path = path

    def _object(self) -> Optional[Tuple[int, int]]:
        """(handle, object id), or None while the object does not exist."""
        obj = self._file._read_id(self._path, with_properties=True, missing_ok=True)
        return None if obj is None else (self._file._h, obj)

    def _id_of(self, handle: int, obj: int, name: str) -> Optional[int]:
        prop = c_uint64(_NONE)
        check(lib.ZrfPropGetIdByNameU(name.encode("utf-8", "surrogateescape"), byref(prop), handle, obj),
              f"property {name!r} of {self._path}")
        return None if prop.value == _NONE else prop.value

    def _info(self, handle: int, obj: int, prop: int) -> Tuple[str, int]:
        name, code = c_void_p(), c_uint32()
        check(lib.ZrfPropGetInfoU(byref(name), byref(code), handle, obj, prop), f"properties of {self._path}")
        return take_string(name), code.value

    def _value(self, handle: int, obj: int, prop: int, code: int) -> Any:
        context = f"property {prop} of {self._path}"
        if code == t.TYPE_STRING:
            text = c_void_p()
            check(lib.ZrfPropGetU(byref(text), handle, obj, prop), context)
            return take_string(text)
        buffer = ctypes.create_string_buffer(16)
        check(lib.ZrfPropGetU(buffer, handle, obj, prop), context)
        return _decode_value(code, buffer.raw)

    def _hidden(self) -> set:
        """Names removed through this file, still in it until it is closed."""
        return self._file._removed.get(self._path, set())

    def _find(self, name: str) -> Tuple[int, int, int]:
        found = self._object()
        prop = None if found is None or name in self._hidden() else self._id_of(found[0], found[1], name)
        if prop is None:
            raise KeyError(name)
        return found[0], found[1], prop

    def __getitem__(self, name: str) -> Any:
        handle, obj, prop = self._find(name)
        return self._value(handle, obj, prop, self._info(handle, obj, prop)[1])

    def __contains__(self, name: object) -> bool:
        if not isinstance(name, str):
            return False
        found = self._object()
        return found is not None and name not in self._hidden() and self._id_of(found[0], found[1], name) is not None

    def _count(self, handle: int, obj: int) -> int:
        count = c_uint64()
        check(lib.ZrfObjGetPropCnt(byref(count), handle, obj), f"properties of {self._path}")
        return count.value

    def __iter__(self) -> Iterator[str]:
        found = self._object()
        if found is None:
            return iter(())
        handle, obj = found
        names = [self._info(handle, obj, prop)[0] for prop in range(self._count(handle, obj))]
        hidden = self._hidden()
        return iter([name for name in names if name not in hidden])

    def __len__(self) -> int:
        return sum(1 for _ in self)

    def items(self):  # one object lookup for the whole listing
        found = self._object()
        if found is None:
            return []
        handle, obj = found
        out = []
        hidden = self._hidden()
        for prop in range(self._count(handle, obj)):
            name, code = self._info(handle, obj, prop)
            if name not in hidden:
                out.append((name, self._value(handle, obj, prop, code)))
        return out

    def dtype(self, name: str) -> int:
        """The data type code (``zarf.TYPE_...``) of a property."""
        handle, obj, prop = self._find(name)
        return self._info(handle, obj, prop)[1]

    def set(self, name: str, value: Any, dtype: Any = None) -> None:
        """Sets a property, with the data type of ``dtype`` when given."""
        code, packed = encode_value(value, dtype)
        obj = self._file._write_id(self._path)
        check(lib.ZrfPropSetU(name.encode("utf-8", "surrogateescape"), code, ctypes.addressof(packed),
                              self._file._handle, obj),
              f"setting property {name!r} of {self._path}")
        self._hidden().discard(name)

    def __delitem__(self, name: str) -> None:
        context = f"removing property {name!r} of {self._path}"
        if not self._file.writable:
            raise error_for_code(ZRF_ERR_READ_ONLY, context)
        if name not in self:
            raise KeyError(name)
        if name == "name" and self._path != FILE_PATH and self._file.version != 4712:
            raise ValueError(f"{context}: in a file of version 4713 it is the object's name, which stays")
        self._file._removed.setdefault(self._path, set()).add(name)

    def __setitem__(self, name: str, value: Any) -> None:
        self.set(name, value)

    def update(self, other: Any = (), **kwargs: Any) -> None:
        for name, value in dict(other, **kwargs).items():
            self.set(name, value)

    def __repr__(self) -> str:
        return f"<zarf.Properties of {self._path}: {dict(self.items())!r}>"
