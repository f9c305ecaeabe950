// Asking about, and taking, the library's advisory lock on a data file.
#include "writer_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct flock WholeFile(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;  // to the end, however far the file grows
  range.l_pid = 0;  // required for open-file-description locks
  return range;
}

// Non-blocking, so that a FIFO in place of a data file does not wait for a
// peer; a regular file is unaffected.
int OpenForLock(const std::string& path, int access) {
  return open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// The type of lock some other descriptor holds in the way of an exclusive
// one: F_UNLCK for none, or when the question fails.
short LockInTheWay(int fd) {
  struct flock probe = WholeFile(F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 ? probe.l_type : static_cast<short>(F_UNLCK);
}

bool MayNotWrite(int cause) { return cause == EACCES || cause == EROFS || cause == EPERM; }

}  // namespace

bool WriterHoldsFile(const std::string& dataPath) {
  const int fd = OpenForLock(dataPath, O_RDONLY);
  if (fd < 0) return false;
  const bool shared = LockInTheWay(fd) == F_RDLCK;
  close(fd);
  return shared;
}

ExclusiveFileLock::ExclusiveFileLock(const std::string& dataPath) {
  // A write lock needs a descriptor open for writing.
  int fd = OpenForLock(dataPath, O_RDWR);
  if (fd < 0 && MayNotWrite(errno)) {
    fd = OpenForLock(dataPath, O_RDONLY);
    if (fd < 0) return;
    refused_ = LockInTheWay(fd) != F_UNLCK;
    close(fd);
    return;
  }
  if (fd < 0) return;
  struct flock range = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
    const int cause = errno;
    close(fd);
    // Without support for the lock there is nothing to keep out.
    refused_ = cause == EAGAIN || cause == EACCES;
    return;
  }
  fd_ = fd;
}

ExclusiveFileLock::~ExclusiveFileLock() {
  if (fd_ >= 0) close(fd_);
}
