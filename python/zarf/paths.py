"""Object paths: "/" for the file, /'group' for a group, /'group'/'channel'
for a channel, with every apostrophe inside a name written twice."""

from __future__ import annotations

from ctypes import byref, c_void_p
from typing import Optional, Tuple

from ._library import check, lib, take_string

__all__ = ["object_path", "split_path", "checked_name", "FILE_PATH"]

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
