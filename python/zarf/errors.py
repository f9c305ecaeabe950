"""Exceptions raised by the binding.

Every failure reported by ``libzarf`` becomes a :class:`ZarfError` carrying the
library's numeric code in :attr:`ZarfError.code`. Subclasses group the codes
by what went wrong and also derive from the matching built-in exception, so
that ``except FileNotFoundError`` or ``except KeyError`` work as usual.
"""

from __future__ import annotations

from typing import Dict, Optional, Tuple, Type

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
        code: the library's error code (see ``zarf_errors.h``).
        description: what the code means.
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


# code -> (exception class, description)
_CODES: Dict[int, Tuple[Type[ZarfError], str]] = {
    1: (ZarfValueError, "invalid argument"),
    2: (ZarfError, "out of memory"),
    4: (ZarfValueError, "position or count beyond the data"),
    5: (ZarfFileInUseError, "the file is already open"),
    6: (ZarfAccessError, "the file could not be created, opened, renamed or removed"),
    7: (ZarfFileNotFoundError, "file not found"),
    8: (ZarfReadOnlyError, "read-only file system, or space could not be reserved"),
    10: (ZarfFileExistsError, "the target exists"),
    11: (ZarfIOError, "too many open files"),
    53: (ZarfNotSupportedError, "not supported"),
    118: (ZarfValueError, "invalid path"),
    -2500: (ZarfError, "unexpected failure in the library"),
    -2501: (ZarfStateError, "the file handle is not open"),
    -2503: (NotAZarfFileError, "not a ZARF file"),
    -2504: (ZarfIOError, "closing the file failed"),
    -2505: (ZarfIOError, "writing failed"),
    -2506: (ZarfIOError, "reading failed"),
    -2507: (ZarfObjectError, "no such object, or a malformed object path"),
    -2508: (ZarfPropertyError, "no such property"),
    -2509: (NotAZarfFileError, "format version too old"),
    -2510: (NotAZarfFileError, "format version not supported"),
    -2511: (ZarfValueError, "a length, count or size is too large"),
    -2514: (ZarfTypeError, "the channel does not hold strings"),
    -2515: (ZarfTypeError, "the values are of another type than the channel's"),
    -2521: (ZarfStateError, "the iterator could not be prepared"),
    -2522: (ZarfReadOnlyError, "the file is open read-only"),
    -2524: (NotAZarfFileError, "the file is a text document, not a ZARF file"),
    -2529: (ZarfObjectError, "an object with that path exists"),
    -2530: (ZarfStateError, "a write is pending"),
    -2532: (ZarfObjectError, "no object with that path"),
    -2535: (ZarfScalingError, "the channel's data cannot be scaled"),
    -2536: (ZarfScalingError, "a scale parameter is missing or not convertible"),
    -2537: (ZarfTypeError, "the property must be a string"),
    -2538: (ZarfScalingError, "the channel already holds scaled values"),
    -2539: (ZarfStateError, "conflict with the file's advanced handle"),
    -2540: (ZarfTypeError, "acquisition-device and ordinary data mixed in one read"),
    -2541: (ZarfScalingError, "unknown scale type"),
    -2542: (ZarfNotSupportedError, "acquisition-device raw data cannot be rewritten"),
    -2587: (ZarfStateError, "needs format version 4713, or another index kind is in use"),
    -68000: (ZarfStateError, "storage kind differs from the open file's"),
    -68005: (ZarfStateError, "another handle holds unwritten renames"),
    -68007: (ZarfTypeError, "unknown data type"),
    -68013: (ZarfObjectError, "the path lies among skipped objects"),
    -68014: (ZarfTypeError, "the values have another dimension than the channel's"),
    -68015: (ZarfNotSupportedError, "multidimensional data is not supported"),
    -68017: (ZarfNotSupportedError, "the file was loaded with skipped objects"),
    -68018: (ZarfStateError, "the file's last segment is incomplete"),
    -68024: (ZarfTypeError, "extended-precision floating point is not supported"),
}


def error_for_code(code: int, context: Optional[str] = None) -> ZarfError:
    """Builds the exception for a library error code (not 0)."""
    cls, description = _CODES.get(code, (ZarfError, "libzarf error"))
    return cls(code, description, context)
