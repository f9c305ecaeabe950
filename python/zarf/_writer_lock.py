"""The library's advisory lock on a data file, asked for and taken from
Python.

While any handle has a data file open for writing, the library holds a
shared open-file-description lock (``fcntl`` ``F_OFD_SETLK``, ``F_RDLCK``,
the whole file from byte 0 with length 0) on a descriptor of its own; its
maintenance holds the same range exclusive while it rewrites the file (see
"Advisory locks between processes" in docs/api.md). What the binding
rewrites in Python itself mirrors that documented lock here: keep the two
in step.
"""

from __future__ import annotations

import contextlib
import errno
import fcntl
import os
import struct
from typing import Iterator

# Linux's command numbers, for Pythons before 3.9, whose fcntl lacks them.
_F_OFD_GETLK = getattr(fcntl, "F_OFD_GETLK", 36)
_F_OFD_SETLK = getattr(fcntl, "F_OFD_SETLK", 37)
# struct flock in native layout: l_type, l_whence, l_start, l_len, l_pid.
_FLOCK = "hhqqi"
# Non-blocking, so that a FIFO in place of a data file does not wait for a
# peer; a regular file is unaffected.
_OPEN_FLAGS = os.O_CLOEXEC | os.O_NOCTTY | os.O_NONBLOCK
# Causes of a refused open for writing after which the lock is only asked for.
_MAY_NOT_WRITE = (errno.EACCES, errno.EROFS, errno.EPERM)
# Causes of a refused lock that mean another descriptor holds it.
_HELD = (errno.EAGAIN, errno.EACCES)


def _whole_file(kind: int) -> bytes:
    # From byte 0 to the end, however far the file grows; l_pid must be 0.
    return struct.pack(_FLOCK, kind, os.SEEK_SET, 0, 0, 0)


def _lock_in_the_way(fd: int) -> int:
    """The type of lock another descriptor holds in the way of an exclusive
    one: F_UNLCK for none, or when the question fails."""
    try:
        answer = fcntl.fcntl(fd, _F_OFD_GETLK, _whole_file(fcntl.F_WRLCK))
    except OSError:
        return fcntl.F_UNLCK
    return struct.unpack(_FLOCK, answer)[0]


def writer_holds(path: str) -> bool:
    """Whether a writer that uses the library has the data file open, in any
    process (this one included). False when there is no such file or the
    file system has no such locks."""
    try:
        fd = os.open(path, os.O_RDONLY | _OPEN_FLAGS)
    except OSError:
        return False
    try:
        return _lock_in_the_way(fd) == fcntl.F_RDLCK
    finally:
        os.close(fd)


@contextlib.contextmanager
def exclusive(path: str) -> Iterator[bool]:
    """Holds the lock of the data file exclusive inside the block, as the
    library's maintenance does while it rewrites a file, so that a writing
    open fails instead of writing to a file that is being cut. Yields False
    when another descriptor holds the lock (a writer, or maintenance); a
    file this process may not open for writing is only asked about."""
    fd = -1
    taken = True
    try:
        fd = os.open(path, os.O_RDWR | _OPEN_FLAGS)
    except OSError as error:
        if error.errno in _MAY_NOT_WRITE:
            try:
                probe = os.open(path, os.O_RDONLY | _OPEN_FLAGS)
            except OSError:
                pass
            else:
                taken = _lock_in_the_way(probe) == fcntl.F_UNLCK
                os.close(probe)
    if fd >= 0:
        try:
            fcntl.fcntl(fd, _F_OFD_SETLK, _whole_file(fcntl.F_WRLCK))
        except OSError as error:
            # Without support for the lock there is nothing to keep out.
            taken = error.errno not in _HELD
    try:
        yield taken
    finally:
        if fd >= 0:
            os.close(fd)
