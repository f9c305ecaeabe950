"""NumPy indexing of a one-dimensional channel without reading all of it.

:func:`plan` turns any index NumPy accepts for a 1-D array (an integer, a
slice with any step, ``...``, an integer list or array, a boolean mask, or a
tuple of one of those with ``...``) into what to read: a contiguous range, or
a set of positions. Floats and other non-integers raise ``TypeError`` as in
NumPy.
"""

from __future__ import annotations

import operator
from typing import Any, Callable, NamedTuple, Optional

import numpy as np

__all__ = ["Plan", "plan", "take"]

# Positions further apart than this are read as separate ranges, so that a
# few scattered indexes do not read everything between them.
_GAP = 1 << 16


class Plan(NamedTuple):
    """What an index selects from ``n`` values.

    ``scalar``: one value at ``start``. Otherwise either the range
    ``start:stop`` taken with ``step`` (``positions`` None), or the
    ``positions`` array in the order the index gives them.
    """

    scalar: bool
    start: int = 0
    stop: int = 0
    step: int = 1
    positions: Optional[np.ndarray] = None


def _without_ellipsis(key: Any) -> Any:
    if key is Ellipsis or (isinstance(key, tuple) and len(key) == 0):
        return slice(None)
    if isinstance(key, tuple):
        rest = [k for k in key if k is not Ellipsis]
        if len(key) - len(rest) > 1:
            raise IndexError("an index can only have a single ellipsis ('...')")
        if len(rest) > 1:
            raise IndexError(f"too many indices for a channel: it is one-dimensional, {len(rest)} were given")
        return rest[0] if rest else slice(None)
    return key


def _positions(key: Any, n: int) -> np.ndarray:
    array = np.asarray(key)
    if array.dtype.kind == "b":
        if array.shape != (n,):
            raise IndexError(f"boolean index of shape {array.shape} does not match the channel's {n} values")
        return np.flatnonzero(array)
    if array.size == 0:
        return np.zeros(0, dtype=np.int64)
    if array.dtype.kind not in "iu":
        raise TypeError(f"channel indexes are integers, slices, '...' or boolean masks, not {array.dtype} values")
    if array.ndim != 1:
        raise IndexError("an index array for a channel is one-dimensional")
    positions = array.astype(np.int64)
    positions = np.where(positions < 0, positions + n, positions)
    bad = (positions < 0) | (positions >= n)
    if bad.any():
        raise IndexError(f"index {array[bad][0]} is out of range for {n} values")
    return positions


def plan(key: Any, n: int) -> Plan:
    """The reading plan of an index into ``n`` values."""
    key = _without_ellipsis(key)
    if isinstance(key, slice):
        start, stop, step = key.indices(n)
        return Plan(False, start, stop, step)
    if isinstance(key, (list, np.ndarray)):
        return Plan(False, positions=_positions(key, n))
    if isinstance(key, (bool, np.bool_)):
        raise TypeError("a boolean scalar is not a channel index; use a boolean mask of the channel's length")
    try:
        index = operator.index(key)
    except TypeError:
        raise TypeError(f"channel indexes are integers, slices, '...', integer arrays or boolean masks, "
                        f"not {type(key).__name__}") from None
    if index < 0:
        index += n
    if not 0 <= index < n:
        raise IndexError(f"index {key} is out of range for {n} values")
    return Plan(True, index, index + 1)


def take(selection: Plan, read: Callable[[int, int], np.ndarray]) -> Any:
    """Carries out a plan with ``read(start, count)``."""
    if selection.scalar:
        return read(selection.start, 1)[0]
    if selection.positions is None:
        start, stop, step = selection.start, selection.stop, selection.step
        if step > 0:
            return read(start, max(0, stop - start))[::step]
        first = stop + 1
        return read(first, max(0, start - first + 1))[::step]
    positions = selection.positions
    if positions.size == 0:
        return read(0, 0)
    wanted = np.unique(positions)
    breaks = np.flatnonzero(np.diff(wanted) > _GAP) + 1
    parts = []
    for run in np.split(wanted, breaks):
        span = read(int(run[0]), int(run[-1] - run[0] + 1))
        parts.append(span[run - run[0]])
    values = np.concatenate(parts)
    return values[np.searchsorted(wanted, positions)]
