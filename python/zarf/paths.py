"""Object paths: "/" for the file, /'group' for a group, /'group'/'channel'
for a channel, with every apostrophe inside a name written twice."""

from __future__ import annotations

from ctypes import byref, c_void_p
from typing import Container, Optional, Tuple

from ._library import check, lib, take_string
from .errors import ZarfError

__all__ = ["object_path", "split_path", "checked_name", "resolve", "FILE_PATH"]

FILE_PATH = "/"


def _quoted(name: str) -> str:
    return "'" + name.replace("'", "''") + "'"


def checked_name(name: str) -> str:
    """The name itself when it can name a group or channel (a non-empty string)."""
    if not isinstance(name, str) or not name:
        raise ValueError(f"a group or channel name is a non-empty string, not {name!r}")
    return name


def object_path(group: Optional[str] = None, channel: Optional[str] = None) -> str:
    """The path of the file object, a group, or a channel of a group."""
    if channel:
        if not group:
            raise ValueError("a channel needs a group")
        return "/" + _quoted(group) + "/" + _quoted(channel)
    if group:
        return "/" + _quoted(group)
    return FILE_PATH


def split_path(path: str) -> Tuple[str, str]:
    """The (group, channel) names of a path; empty strings where absent."""
    encoded = path.encode("utf-8", "surrogateescape")
    group, channel = c_void_p(), c_void_p()
    check(lib.ZrfGroupNameFromObjPathU(byref(group), encoded), f"object path {path!r}")
    group_name = take_string(group)
    check(lib.ZrfChannelNameFromObjPathU(byref(channel), encoded), f"object path {path!r}")
    return group_name, take_string(channel)


def resolve(key: str, groups: Optional[Container[str]] = None) -> Tuple[str, str]:
    """The (group, channel) names that a key of ``File[key]`` names.

    A key is an object path (``/'daq1'/'sine_5Hz'``, quotes doubled inside
    names), or the plain ``daq1/sine_5Hz`` (a leading slash is optional),
    or a group name; a whole key that is the name of one of ``groups`` is
    that group even when it holds a slash. Plain keys cannot name objects
    whose names hold a slash: use the quoted form for those.
    """
    if not isinstance(key, str):
        raise TypeError(f"object paths are strings, not {type(key).__name__}")
    if groups is not None and key and key in groups:
        return key, ""
    if key.startswith("/'"):
        try:
            return split_path(key)
        except ZarfError:
            raise KeyError(f"malformed object path {key!r}") from None
    plain = key[1:] if key.startswith("/") else key
    if not plain:
        return "", ""
    group, _, channel = plain.partition("/")
    if not group or "/" in channel or (channel == "" and plain.endswith("/")):
        raise KeyError(f"{key!r} is not a group or group/channel path; quote names that hold a slash: "
                       f"{object_path('group/name', 'channel')}")
    return group, channel
