"""Data types of the format and their NumPy counterparts, and timestamps.

Channel values and property values carry one of the format's data type codes.
The numeric codes map to NumPy dtypes one to one; strings map to ``str``
(object arrays for channels); timestamps have their own exact representation,
:class:`Timestamp`, and convert to ``numpy.datetime64``.

Timestamps are 128-bit fixed-point numbers of seconds: whole seconds (signed
64-bit) and a fraction in units of 2**-64 s. The library itself attaches no
calendar to them; this binding counts the seconds from
:data:`TIMESTAMP_EPOCH`, 1970-01-01T00:00:00 UTC, the epoch of
``numpy.datetime64``. Conversions to ``datetime64[ns]`` round to the nearest
nanosecond.
"""

from __future__ import annotations

import datetime as _dt
from typing import Any, NamedTuple, Union

import numpy as np

__all__ = [
    "TYPE_I8", "TYPE_I16", "TYPE_I32", "TYPE_I64", "TYPE_U8", "TYPE_U16", "TYPE_U32", "TYPE_U64",
    "TYPE_F32", "TYPE_F64", "TYPE_STRING", "TYPE_BOOL", "TYPE_TIMESTAMP", "TYPE_COMPLEX64",
    "TYPE_COMPLEX128", "TYPE_VOREX_RAW",
    "TIMESTAMP_DTYPE", "TIMESTAMP_EPOCH", "Timestamp",
    "dtype_of_code", "code_of_dtype", "timestamps_to_datetime64", "datetime64_to_timestamps",
]

TYPE_VOID = 0
TYPE_I8 = 1
TYPE_I16 = 2
TYPE_I32 = 3
TYPE_I64 = 4
TYPE_U8 = 5
TYPE_U16 = 6
TYPE_U32 = 7
TYPE_U64 = 8
TYPE_F32 = 9
TYPE_F64 = 10
TYPE_F32_UNIT = 25
TYPE_F64_UNIT = 26
TYPE_STRING = 32
TYPE_BOOL = 33
TYPE_TIMESTAMP = 68
TYPE_COMPLEX64 = 0x8000C
TYPE_COMPLEX128 = 0x10000D
TYPE_VOREX_RAW = 0xFFFFFFFF

#: The in-memory layout of one timestamp: fraction (2**-64 s) first, then seconds.
TIMESTAMP_DTYPE = np.dtype([("fraction", "<u8"), ("seconds", "<i8")])

#: The instant that timestamp second 0 stands for in this binding.
TIMESTAMP_EPOCH = np.datetime64("1970-01-01T00:00:00", "ns")

_NUMERIC = {
    TYPE_I8: np.dtype(np.int8),
    TYPE_I16: np.dtype(np.int16),
    TYPE_I32: np.dtype(np.int32),
    TYPE_I64: np.dtype(np.int64),
    TYPE_U8: np.dtype(np.uint8),
    TYPE_U16: np.dtype(np.uint16),
    TYPE_U32: np.dtype(np.uint32),
    TYPE_U64: np.dtype(np.uint64),
    TYPE_F32: np.dtype(np.float32),
    TYPE_F64: np.dtype(np.float64),
    TYPE_F32_UNIT: np.dtype(np.float32),
    TYPE_F64_UNIT: np.dtype(np.float64),
    TYPE_BOOL: np.dtype(np.bool_),
    TYPE_COMPLEX64: np.dtype(np.complex64),
    TYPE_COMPLEX128: np.dtype(np.complex128),
}

_CODE_BY_DTYPE = {
    np.dtype(np.int8): TYPE_I8,
    np.dtype(np.int16): TYPE_I16,
    np.dtype(np.int32): TYPE_I32,
    np.dtype(np.int64): TYPE_I64,
    np.dtype(np.uint8): TYPE_U8,
    np.dtype(np.uint16): TYPE_U16,
    np.dtype(np.uint32): TYPE_U32,
    np.dtype(np.uint64): TYPE_U64,
    np.dtype(np.float32): TYPE_F32,
    np.dtype(np.float64): TYPE_F64,
    np.dtype(np.bool_): TYPE_BOOL,
    np.dtype(np.complex64): TYPE_COMPLEX64,
    np.dtype(np.complex128): TYPE_COMPLEX128,
}

_NS_PER_S = 1_000_000_000
# Whole seconds that datetime64[ns] holds on both sides of its epoch, with margin.
_NS_RANGE_SECONDS = (1 << 63) // _NS_PER_S - 1
# 2**64 == _FRACTION_WHOLE * 10**9 + _FRACTION_REST, so fraction arithmetic stays in 64 bits.
_FRACTION_WHOLE, _FRACTION_REST = divmod(1 << 64, _NS_PER_S)


class Timestamp(NamedTuple):
    """An exact timestamp value: whole seconds since :data:`TIMESTAMP_EPOCH`
    and a fraction of a second in units of 2**-64 s."""

    seconds: int
    fraction: int = 0

    @classmethod
    def from_datetime64(cls, value: np.datetime64) -> "Timestamp":
        pair = datetime64_to_timestamps(np.asarray([value]))[0]
        return cls(int(pair["seconds"]), int(pair["fraction"]))

    @classmethod
    def from_datetime(cls, value: _dt.datetime) -> "Timestamp":
        """A naive datetime counts as UTC."""
        if value.tzinfo is not None:
            value = value.astimezone(_dt.timezone.utc).replace(tzinfo=None)
        delta = value - _dt.datetime(1970, 1, 1)
        seconds = delta.days * 86400 + delta.seconds
        return cls(seconds, (delta.microseconds << 64) // 1_000_000)

    @classmethod
    def coerce(cls, value: Union["Timestamp", _dt.datetime, np.datetime64]) -> "Timestamp":
        if isinstance(value, Timestamp):
            return value
        if isinstance(value, _dt.datetime):
            return cls.from_datetime(value)
        if isinstance(value, np.datetime64):
            return cls.from_datetime64(value)
        raise TypeError(f"not a timestamp: {value!r}")

    def to_datetime64(self) -> np.datetime64:
        """The nearest ``datetime64[ns]``."""
        pairs = np.zeros(1, TIMESTAMP_DTYPE)
        pairs["seconds"], pairs["fraction"] = self.seconds, self.fraction
        return timestamps_to_datetime64(pairs)[0]

    def to_datetime(self) -> _dt.datetime:
        """An aware UTC datetime, rounded to the microsecond."""
        micros = (self.fraction * 1_000_000 + (1 << 63)) >> 64
        epoch = _dt.datetime(1970, 1, 1, tzinfo=_dt.timezone.utc)
        return epoch + _dt.timedelta(seconds=self.seconds, microseconds=micros)

    def __float__(self) -> float:
        return self.seconds + self.fraction / 2.0**64

    def isoformat(self) -> str:
        """The instant in ISO 8601, UTC, to the nanosecond (to the second
        outside the years 1678 to 2261 that ``datetime64[ns]`` spans)."""
        if abs(self.seconds) < _NS_RANGE_SECONDS:
            return str(self.to_datetime64()) + "Z"
        return str(np.datetime64(self.seconds, "s")) + "Z"

    def __str__(self) -> str:
        return self.isoformat()

    def __repr__(self) -> str:
        return f"zarf.Timestamp({self.isoformat()!r}, seconds={self.seconds}, fraction={self.fraction})"


def timestamps_to_datetime64(pairs: np.ndarray) -> np.ndarray:
    """Converts an array of :data:`TIMESTAMP_DTYPE` to ``datetime64[ns]``."""
    fraction = np.asarray(pairs["fraction"], dtype=np.uint64)
    seconds = np.asarray(pairs["seconds"], dtype=np.int64)
    high, low = fraction >> np.uint64(32), fraction & np.uint64(0xFFFFFFFF)
    # fraction * 1e9 / 2**64, rounded, computed in two 32-bit halves.
    scaled = high * np.uint64(_NS_PER_S) + ((low * np.uint64(_NS_PER_S)) >> np.uint64(32))
    nanos = ((scaled + np.uint64(1 << 31)) >> np.uint64(32)).astype(np.int64)
    total = seconds * np.int64(_NS_PER_S) + nanos
    return TIMESTAMP_EPOCH + total.astype("timedelta64[ns]")


def datetime64_to_timestamps(values: Any) -> np.ndarray:
    """Converts ``datetime64`` values (any unit) to an array of :data:`TIMESTAMP_DTYPE`."""
    nanos = (np.asarray(values, dtype="datetime64[ns]") - TIMESTAMP_EPOCH).astype(np.int64)
    seconds, rest = np.divmod(nanos, np.int64(_NS_PER_S))
    rest = rest.astype(np.uint64)
    out = np.empty(nanos.shape, TIMESTAMP_DTYPE)
    out["seconds"] = seconds
    out["fraction"] = rest * np.uint64(_FRACTION_WHOLE) + (rest * np.uint64(_FRACTION_REST)) // np.uint64(_NS_PER_S)
    return out


def dtype_of_code(code: int) -> Union[np.dtype, type, None]:
    """The NumPy dtype of a data type code; ``str`` for strings,
    :data:`TIMESTAMP_DTYPE` for timestamps, ``None`` for codes without one."""
    if code == TYPE_STRING:
        return str
    if code == TYPE_TIMESTAMP:
        return TIMESTAMP_DTYPE
    return _NUMERIC.get(code)


def code_of_dtype(dtype: Any) -> int:
    """The data type code for a NumPy dtype, ``str`` or ``datetime64``."""
    if dtype is str or dtype is bytes:
        return TYPE_STRING
    dt = np.dtype(dtype)
    if dt.kind in "UOS":
        return TYPE_STRING
    if dt.kind == "M" or dt == TIMESTAMP_DTYPE:
        return TYPE_TIMESTAMP
    code = _CODE_BY_DTYPE.get(dt.newbyteorder("=") if dt.byteorder not in "=|" else dt)
    if code is None:
        raise TypeError(f"no ZARF data type for dtype {dt}")
    return code
