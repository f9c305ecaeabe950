"""Converting values to a channel's type without losing any silently.

A conversion that would change a value raises instead: floats or complex
numbers into an integer channel (``TypeError``: cast them first, e.g. with
``numpy.round(values).astype(numpy.int32)``), integers outside the range of
the channel's type, and finite floats that overflow a narrower float type
(``OverflowError``). Integers into float channels, and rounding a double
to the nearest float32, are the ordinary conversions and pass.
"""

from __future__ import annotations

from typing import Any

import numpy as np

__all__ = ["checked_values"]


def _is_integer(value: Any) -> bool:
    return isinstance(value, (int, np.integer)) and not isinstance(value, (bool, np.bool_))


def _from_python(values: Any) -> np.ndarray:
    """An array of Python values; integers stay exact (NumPy would turn
    ``[2**64 - 1, 0]`` into doubles)."""
    if isinstance(values, (list, tuple)) and values and all(_is_integer(v) for v in values):
        return np.asarray(values, dtype=object)
    return np.asarray(values)


def _refuse_type(array: np.ndarray, dtype: np.dtype, path: str) -> None:
    raise TypeError(f"{path} holds {dtype} values; {array.dtype} values would change on conversion: "
                    f"convert them explicitly first (e.g. values.astype(numpy.{dtype.name}))")


def _check_integer_range(array: np.ndarray, dtype: np.dtype, path: str) -> None:
    if array.size == 0:
        return
    info = np.iinfo(dtype)
    low, high = int(array.min()), int(array.max())
    if low < info.min or high > info.max:
        bad = low if low < info.min else high
        raise OverflowError(f"{path} holds {dtype} values ({info.min} to {info.max}); {bad} is out of range")


def checked_values(values: Any, dtype: np.dtype, path: str) -> np.ndarray:
    """The values as an array of ``dtype``, or an error when converting them
    would change any of them."""
    array = values if isinstance(values, np.ndarray) else _from_python(values)
    if array.dtype == dtype:
        return array
    kind, target = array.dtype.kind, dtype.kind
    if kind == "O":
        if not all(isinstance(v, (bool, int, float, complex, np.generic)) for v in array.ravel()):
            return np.asarray(values, dtype=dtype)  # NumPy's own error for other objects
        if all(_is_integer(v) for v in array.ravel()):
            kind = "i"
        else:
            array = np.asarray([complex(v) if isinstance(v, complex) else float(v) for v in array.ravel()])
            kind = array.dtype.kind
    if target in "iu":
        if kind not in "iub":
            _refuse_type(array, dtype, path)
        _check_integer_range(array, dtype, path)
    elif target == "b":
        if kind not in "iub":
            _refuse_type(array, dtype, path)
        if kind != "b" and array.size and not np.isin(array, (0, 1)).all():
            raise OverflowError(f"{path} holds booleans; only 0 and 1 convert to them")
    elif target == "f":
        if kind not in "biuf":
            _refuse_type(array, dtype, path)
    elif target == "c":
        if kind not in "biufc":
            _refuse_type(array, dtype, path)
    else:
        return np.asarray(array, dtype=dtype)
    with np.errstate(over="ignore", invalid="ignore"):
        out = array.astype(dtype)
    if target in "fc" and kind in "fc":
        overflowed = ~np.isfinite(out) & np.isfinite(array)
        if overflowed.any():
            raise OverflowError(f"{path} holds {dtype} values; {array[overflowed][0]} is out of their range")
    return out
