"""Channels as pandas and xarray objects.

The time axis comes from a channel's waveform properties. ``time`` chooses
it: ``"auto"`` gives the instants (``datetime64[ns]``) when ``wf_start_time``
is there, else seconds from ``wf_start_offset`` when ``wf_increment`` is,
else the sample index; ``"absolute"`` and ``"relative"`` insist on those
(and raise naming the missing property); ``"index"`` always gives the sample
index. Properties become ``attrs`` (timestamps as ``numpy.datetime64``).
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Dict, List, Optional, Tuple

import numpy as np

from . import dtypes as t
from .optional import require

if TYPE_CHECKING:  # pragma: no cover
    from .file import File
    from .objects import Channel
    from .properties import Properties

__all__ = ["to_series", "to_dataframe", "to_xarray", "time_axis", "attributes"]

_TIME_CHOICES = ("auto", "absolute", "relative", "index")


def attributes(properties: "Properties") -> Dict[str, Any]:
    """Properties as plain attributes: timestamps become ``numpy.datetime64``."""
    return {name: value.to_datetime64() if isinstance(value, t.Timestamp) else value
            for name, value in properties.items()}


def time_axis(channel: "Channel", time: str = "auto", start: int = 0,
              count: Optional[int] = None) -> Tuple[str, Optional[np.ndarray]]:
    """(name, values) of the channel's time axis (of ``count`` values from
    ``start``); values None for the sample index."""
    if time not in _TIME_CHOICES:
        raise ValueError(f"time must be one of {_TIME_CHOICES}, not {time!r}")
    props = channel.properties
    if time == "absolute" or (time == "auto" and "wf_start_time" in props and "wf_increment" in props):
        return "time", channel.time(True, start, count)
    if time == "relative" or (time == "auto" and "wf_increment" in props):
        return "time", channel.time(False, start, count)
    return "sample", None


def to_series(channel: "Channel", time: str = "auto"):
    """The channel as a ``pandas.Series`` named after it, indexed by its time
    axis, with its properties in ``attrs``."""
    pd = require("pandas", "Channel.to_series()")
    name, axis = time_axis(channel, time)
    index = pd.RangeIndex(len(channel), name=name) if axis is None else pd.Index(axis, name=name)
    series = pd.Series(channel.read(), index=index, name=channel.name)
    series.attrs.update(attributes(channel.properties))
    return series


def to_dataframe(channels: List["Channel"], time: str = "auto"):
    """Channels of equal length as the columns of a ``pandas.DataFrame``,
    indexed by the first one's time axis; each column's properties are in
    ``frame.attrs[column]``."""
    pd = require("pandas", "Group.to_dataframe()")
    lengths = {c.name: len(c) for c in channels}
    if len(set(lengths.values())) > 1:
        raise ValueError(f"the channels differ in length {lengths}; choose channels of equal length "
                         f"with to_dataframe(channels=[...])")
    if not channels:
        return pd.DataFrame()
    name, axis = time_axis(channels[0], time)
    index = pd.RangeIndex(len(channels[0]), name=name) if axis is None else pd.Index(axis, name=name)
    frame = pd.DataFrame({c.name: c.read() for c in channels}, index=index)
    frame.attrs.update({c.name: attributes(c.properties) for c in channels})
    return frame


def _dimension(axis_name: str, axis: Optional[np.ndarray], n: int, dims: Dict[Any, str]) -> str:
    """One dimension per distinct time axis (and length), named time, time_1, ..."""
    key = (axis_name, n, None if axis is None else axis.tobytes())
    if key not in dims:
        taken = sum(1 for d in dims.values() if d == axis_name or d.startswith(axis_name + "_"))
        dims[key] = axis_name if taken == 0 else f"{axis_name}_{taken}"
    return dims[key]


def to_xarray(file: "File", channels: List["Channel"], properties: "Properties"):
    """The channels as an ``xarray.Dataset``: channels that share a time axis
    share a dimension (``time``, ``time_1``, ...; ``sample`` without timing);
    variables are named ``group/channel`` when the channels come from
    several groups, else by channel name. Properties are attributes."""
    xr = require("xarray", "to_xarray()")
    several_groups = len({c.group for c in channels}) > 1
    dims: Dict[Any, str] = {}
    coords: Dict[str, Any] = {}
    variables = {}
    for channel in channels:
        axis_name, axis = time_axis(channel, "auto")
        dim = _dimension(axis_name, axis, len(channel), dims)
        if axis is not None:
            coords[dim] = axis
        name = f"{channel.group}/{channel.name}" if several_groups else channel.name
        variables[name] = xr.Variable(dim, channel.read(), attrs=attributes(channel.properties))
    return xr.Dataset(variables, coords=coords, attrs=attributes(properties))
