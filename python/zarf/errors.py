"""Exceptions raised by the binding.

Every failure reported by ``libzarf`` becomes a :class:`ZarfError` carrying the
library's numeric code in :attr:`ZarfError.code`. Subclasses group the codes
by what went wrong and also derive from the matching built-in exception, so
that ``except FileNotFoundError`` or ``except KeyError`` work as usual.
"""

from __future__ import annotations

from typing import Dict, Optional, Tuple, Type

from . import _error_table as _codes

__all__ = [
    "ZarfError",
    "ZarfFileNotFoundError",
    "ZarfAccessError",
    "ZarfFileExistsError",
    "ZarfFileInUseError",
    "NotAZarfFileError",
    "ZarfReadOnlyError",
    "ZarfObjectError",
    "ZarfPropertyError",
    "ZarfTypeError",
    "ZarfValueError",
    "ZarfIOError",
    "ZarfStateError",
    "ZarfScalingError",
    "ZarfNotSupportedError",
    "error_for_code",
]

class ZarfError(Exception):
    """A failure reported by libzarf.

    Attributes:
        code: the library's error code (see ``zarf_errors.inc``).
        description: the code's message, as ``ZrfErrorText`` gives it.
        context: what the binding was doing (function and path), or ``None``.
    """

    def __init__(self, code: int, description: str, context: Optional[str] = None):
        self.code = code
        self.description = description
        self.context = context
        message = f"{description} (code {code})"
        if context:
            message = f"{context}: {message}"
        super().__init__(message)

    def __str__(self) -> str:
        # KeyError would otherwise show the message quoted.
        return str(self.args[0]) if self.args else ""

    def __reduce__(self):
        return (type(self), (self.code, self.description, self.context))


class ZarfFileNotFoundError(ZarfError, FileNotFoundError):
    """The file does not exist."""


class ZarfAccessError(ZarfError, PermissionError):
    """The file could not be created, opened, renamed, removed or replaced."""


class ZarfFileExistsError(ZarfAccessError, FileExistsError):
    """The file (or the target of a rewrite) exists already."""


class ZarfFileInUseError(ZarfError, OSError):
    """The file is already open where exclusive use is needed."""


class NotAZarfFileError(ZarfError, ValueError):
    """The file is not a ZARF file, or of a format version this library does not read."""


class ZarfReadOnlyError(ZarfError, PermissionError):
    """Writing through a handle or onto storage that does not allow it."""


class ZarfObjectError(ZarfError, KeyError):
    """No such group or channel, a malformed object path, or the object already exists."""


class ZarfPropertyError(ZarfError, KeyError):
    """No such property."""


class ZarfTypeError(ZarfError, TypeError):
    """A data type the operation does not accept."""


class ZarfValueError(ZarfError, ValueError):
    """An argument out of range: a bad position, count or size."""


class ZarfIOError(ZarfError, OSError):
    """Reading, writing or closing the file failed."""


class ZarfStateError(ZarfError, RuntimeError):
    """The file or handle is in a state that does not allow the operation."""


class ZarfScalingError(ZarfError, ValueError):
    """Scaling information is missing, malformed or cannot be applied."""


class ZarfNotSupportedError(ZarfError, NotImplementedError):
    """The operation is not supported by this build of the library."""


# The exception class of each code; the codes not listed raise ZarfError.
_CLASSES: Dict[int, Type[ZarfError]] = {
    _codes.ZRF_ERR_INVALID_ARGUMENT: ZarfValueError,
    _codes.ZRF_ERR_OUT_OF_MEMORY: ZarfError,
    _codes.ZRF_ERR_BAD_POSITION: ZarfValueError,
    _codes.ZRF_ERR_FILE_IN_USE: ZarfFileInUseError,
    _codes.ZRF_ERR_FILE_ACCESS: ZarfAccessError,
    _codes.ZRF_ERR_NOT_FOUND: ZarfFileNotFoundError,
    _codes.ZRF_ERR_READ_ONLY_FS: ZarfReadOnlyError,
    _codes.ZRF_ERR_TARGET_EXISTS: ZarfFileExistsError,
    _codes.ZRF_ERR_TOO_MANY_OPEN_FILES: ZarfIOError,
    _codes.ZRF_ERR_NOT_SUPPORTED: ZarfNotSupportedError,
    _codes.ZRF_ERR_INVALID_PATH: ZarfValueError,
    _codes.ZRF_ERR_GENERIC: ZarfError,
    _codes.ZRF_ERR_BAD_HANDLE: ZarfStateError,
    _codes.ZRF_ERR_NOT_ZARF: NotAZarfFileError,
    _codes.ZRF_ERR_CLOSE_FAILED: ZarfIOError,
    _codes.ZRF_ERR_WRITE_FAILED: ZarfIOError,
    _codes.ZRF_ERR_READ_FAILED: ZarfIOError,
    _codes.ZRF_ERR_INVALID_OBJECT: ZarfObjectError,
    _codes.ZRF_ERR_INVALID_PROPERTY: ZarfPropertyError,
    _codes.ZRF_ERR_VERSION_TOO_OLD: NotAZarfFileError,
    _codes.ZRF_ERR_VERSION_TOO_NEW: NotAZarfFileError,
    _codes.ZRF_ERR_TOO_LARGE: ZarfValueError,
    _codes.ZRF_ERR_NOT_STRING: ZarfTypeError,
    _codes.ZRF_ERR_TYPE_MISMATCH: ZarfTypeError,
    _codes.ZRF_ERR_ITERATOR_PREPARE: ZarfStateError,
    _codes.ZRF_ERR_READ_ONLY: ZarfReadOnlyError,
    _codes.ZRF_ERR_XML_DOCUMENT: NotAZarfFileError,
    _codes.ZRF_ERR_OBJECT_EXISTS: ZarfObjectError,
    _codes.ZRF_ERR_WRITE_PENDING: ZarfStateError,
    _codes.ZRF_ERR_OBJECT_NOT_FOUND: ZarfObjectError,
    _codes.ZRF_ERR_NOT_SCALABLE: ZarfScalingError,
    _codes.ZRF_ERR_NOT_CONVERTIBLE: ZarfScalingError,
    _codes.ZRF_ERR_NOT_A_STRING_PROPERTY: ZarfTypeError,
    _codes.ZRF_ERR_ALREADY_SCALED: ZarfScalingError,
    _codes.ZRF_ERR_ADVANCED_HANDLE: ZarfStateError,
    _codes.ZRF_ERR_MIXED_RAW_DATA: ZarfTypeError,
    _codes.ZRF_ERR_UNKNOWN_SCALE: ZarfScalingError,
    _codes.ZRF_ERR_VOREX_REWRITE: ZarfNotSupportedError,
    _codes.ZRF_ERR_NEEDS_4713: ZarfStateError,
    _codes.ZRF_ERR_STORAGE_MISMATCH: ZarfStateError,
    _codes.ZRF_ERR_RENAME_PENDING: ZarfStateError,
    _codes.ZRF_ERR_UNKNOWN_TYPE: ZarfTypeError,
    _codes.ZRF_ERR_SKIPPED_PATH: ZarfObjectError,
    _codes.ZRF_ERR_DIMENSION_MISMATCH: ZarfTypeError,
    _codes.ZRF_ERR_MULTIDIMENSIONAL: ZarfNotSupportedError,
    _codes.ZRF_ERR_HAS_SKIPPED: ZarfNotSupportedError,
    _codes.ZRF_ERR_INCOMPLETE_SEGMENT: ZarfStateError,
    _codes.ZRF_ERR_EXTENDED_FLOAT: ZarfTypeError,
}

# code -> (exception class, message), from the library's table.
_CODES: Dict[int, Tuple[Type[ZarfError], str]] = {
    code: (_CLASSES.get(code, ZarfError), message) for code, (_, message) in _codes.CODES.items()
}
UNKNOWN_MESSAGE = "unknown error"


def error_for_code(code: int, context: Optional[str] = None) -> ZarfError:
    """Builds the exception for a library error code (not 0)."""
    cls, description = _CODES.get(code, (ZarfError, UNKNOWN_MESSAGE))
    return cls(code, description, context)
