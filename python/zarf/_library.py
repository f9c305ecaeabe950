"""Loading ``libzarf.so`` and declaring the functions the binding calls.

Only the no-throw ``_NT`` twins are used: each returns 0 or an error code,
which :func:`check` turns into a :class:`~zarf.errors.ZarfError`.

The library is looked up, in this order:

1. the full path in the environment variable ``ZARF_LIBRARY``;
2. ``libzarf.so`` (or a versioned ``libzarf.so.N``) in the package directory;
3. the dynamic loader's default search (``LD_LIBRARY_PATH``, the loader cache).
"""

from __future__ import annotations

import ctypes
import glob
import os
from ctypes import POINTER, c_char_p, c_double, c_int32, c_uint32, c_uint64, c_void_p
from typing import List, Optional

from .errors import error_for_code

__all__ = ["lib", "check", "library_path", "take_string", "take_bytes", "free"]

c_bool8 = ctypes.c_uint8
_p_u64 = POINTER(c_uint64)
_p_u32 = POINTER(c_uint32)
_p_void = POINTER(c_void_p)

# name -> argument types of its _NT twin (every twin returns int32).
_PROTOTYPES = {
    "ZrfGetDllVersion": [_p_void],
    "ZrfMemFree": [_p_void],
    "ZrfCreateObjPathU": [_p_void, c_char_p, c_char_p],
    "ZrfGroupNameFromObjPathU": [_p_void, c_char_p],
    "ZrfChannelNameFromObjPathU": [_p_void, c_char_p],
    "ZrfGetLengthOfType": [c_uint32, _p_u32, POINTER(c_bool8)],
    "ZrfFileOpenExU": [c_char_p, c_uint32, c_uint32, c_uint32, _p_u64],
    "ZrfFileClose": [c_uint64],
    "ZrfFileVersionGetU": [c_char_p, _p_u32],
    "ZrfFileVersionGetById": [_p_u32, c_uint64],
    "ZrfGetFilePathU": [_p_void, c_uint64],
    "ZrfObjCreateOrGetU": [c_char_p, c_uint64, _p_u64],
    "ZrfObjGetType": [_p_u32, c_uint64, c_uint64],
    "ZrfObjGetPropCnt": [_p_u64, c_uint64, c_uint64],
    "ZrfPropSetU": [c_char_p, c_uint32, c_void_p, c_uint64, c_uint64],
    "ZrfPropGetU": [c_void_p, c_uint64, c_uint64, c_uint64],
    "ZrfPropGetInfoU": [_p_void, _p_u32, c_uint64, c_uint64, c_uint64],
    "ZrfPropGetIdByNameU": [c_char_p, _p_u64, c_uint64, c_uint64],
    "ZrfFileGetObjCnt": [_p_u64, c_uint64],
    "ZrfFileGetObjIdFromPathU": [c_char_p, c_uint64, _p_u64],
    "ZrfFileGetObjPathU": [_p_void, c_uint64, c_uint64],
    "ZrfObjRawSet": [c_uint32, c_uint64, c_void_p, c_uint64, c_uint64],
    "ZrfObjRawSetStringU": [c_uint32, c_uint64, POINTER(c_char_p), _p_u32, c_uint64, c_uint64],
    "ZrfObjRawGetIM": [c_void_p, c_uint64, _p_u64, c_uint64, c_uint64, c_uint32, c_uint32],
    "ZrfObjRawGetCntAll": [_p_u64, c_uint64, c_uint64],
    "ZrfObjRawGetType": [_p_u32, c_uint64, c_uint64],
    "ZrfObjGetIdxCnt": [_p_u64, c_uint64, c_uint64],
    "ZrfObjRawGetStringU": [_p_void, _p_void, c_uint64, _p_u64, c_uint64, c_uint64, c_uint32],
    "ZrfFileBufFlush": [c_uint32, c_uint64],
    "ZrfFileBufRead": [c_uint32, _p_u32, c_uint64],
    "ZrfFileBufReadEx": [c_uint32, _p_u32, c_uint64],
    "ZrfFileBufFilterAddU": [c_char_p, c_uint32, c_uint64],
    "ZrfFileBufPropFilterAddU": [c_char_p, POINTER(c_char_p), c_int32, c_uint64],
    "ZrfFileBufFilterClear": [c_uint64],
    "ZrfFileBufGetObjIdFromPathU": [c_char_p, c_uint64, _p_u64],
    "ZrfFileDefragmentU": [c_char_p, c_char_p],
    "ZrfFileFormatConvertU": [c_char_p, c_char_p, c_uint32, c_char_p],
    "ZrfFileDataDeleteU": [c_char_p, c_char_p, c_char_p, POINTER(c_char_p), c_int32, c_uint32,
                           c_uint64, c_uint32, c_uint64, c_uint64, c_uint64, c_uint64],
    # Scale creators: input sources, file, object, out scale number, parameters.
    "ZrfScaleCreateLinear": [c_uint64, c_uint64, c_uint64, _p_u64, c_double, c_double],
    "ZrfScaleCreatePolynomial": [POINTER(c_double), c_uint32, c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreateReciprocal": [c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreateAdd": [c_uint64, c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreateSubtract": [c_uint64, c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreateTable": [POINTER(c_double), c_uint32, POINTER(c_double), c_uint32,
                            c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreatePositionEncoder": [c_uint64, c_uint64, c_uint64, _p_u64, c_double],
    "ZrfScaleCreateResistance": [c_uint64, c_uint64, c_uint64, _p_u64, c_double],
    "ZrfScaleCreateThermocouple": [c_uint32, c_int32, c_uint64, c_uint64, c_uint64, _p_u64],
    "ZrfScaleCreateRTD": [c_int32, c_uint64, c_uint64, c_uint64, _p_u64,
                          c_double, c_double, c_double, c_double, c_double, c_double],
    "ZrfScaleCreateThermistor": [c_int32, c_uint32, c_uint64, c_uint64, c_uint64, _p_u64,
                                 c_double, c_double, c_double, c_double, c_double, c_double, c_double],
    "ZrfScaleCreateStrain": [c_uint32, c_uint64, c_uint64, c_uint64, _p_u64,
                             c_double, c_double, c_double, c_double, c_double, c_double, c_double],
}

_PREDICATES = {"ZrfFileBufIsOutdated": [c_uint64]}


def _candidates() -> List[str]:
    explicit = os.environ.get("ZARF_LIBRARY")
    if explicit:
        return [explicit]
    here = os.path.dirname(os.path.abspath(__file__))
    beside = [os.path.join(here, "libzarf.so")] + sorted(glob.glob(os.path.join(here, "libzarf.so.*")))
    return [p for p in beside if os.path.exists(p)] + ["libzarf.so", "libzarf.so.0"]


def _load() -> ctypes.CDLL:
    errors = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate)
        except OSError as exc:
            errors.append(f"{candidate}: {exc}")
    raise ImportError(
        "libzarf.so not found; set ZARF_LIBRARY to its full path, place it in the zarf "
        "package directory, or add its directory to LD_LIBRARY_PATH. Tried: " + "; ".join(errors)
    )


class _Library:
    """The loaded library with prototypes for the twins the binding uses."""

    def __init__(self) -> None:
        self.cdll = _load()
        self.path: Optional[str] = getattr(self.cdll, "_name", None)
        for name, argtypes in {**_PROTOTYPES, **_PREDICATES}.items():
            fn = getattr(self.cdll, name + "_NT")
            fn.argtypes = argtypes
            fn.restype = c_int32
            setattr(self, name, fn)


lib = _Library()


def library_path() -> Optional[str]:
    """The path (or name) under which libzarf.so was loaded."""
    return lib.path


def check(code: int, context: Optional[str] = None) -> None:
    """Raises the :class:`ZarfError` for a twin's nonzero return code."""
    if code != 0:
        raise error_for_code(code, context)


def free(pointer: c_void_p) -> None:
    """Releases memory the library handed out."""
    if pointer.value:
        lib.ZrfMemFree(ctypes.byref(pointer))


def take_bytes(pointer: c_void_p, length: Optional[int] = None) -> bytes:
    """Copies a block the library handed out and releases it."""
    try:
        if not pointer.value:
            return b""
        return ctypes.string_at(pointer.value, length) if length is not None else ctypes.string_at(pointer.value)
    finally:
        free(pointer)


def take_string(pointer: c_void_p) -> str:
    """Decodes a UTF-8 string the library handed out and releases it."""
    return take_bytes(pointer).decode("utf-8", errors="surrogateescape")

