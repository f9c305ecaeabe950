#include "io/zrfAdvisoryLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/zrfOsPath.h"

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

int OpenForLock(const std::string& path, int access) {
  // Non-blocking, so that a FIFO in place of a data file does not wait for
  // a peer; a regular file is unaffected.
  return open(zrfOsPath(path).c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// Whether a descriptor other than `fd` holds a lock in the way of an
// exclusive one; unknown (a failed query) counts as none.
bool ConflictFor(int fd) {
  struct flock probe = WholeFile(F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

}  // namespace

bool zrfAdvisoryLock::TryTake(const std::string& path, Kind kind) {
  Release();
  const bool exclusive = kind == Kind::Exclusive;
  // A write lock needs a descriptor open for writing.
  int fd = OpenForLock(path, exclusive ? O_RDWR : O_RDONLY);
  if (fd < 0 && exclusive && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = OpenForLock(path, O_RDONLY);
    if (fd < 0) return true;
    const bool conflict = ConflictFor(fd);
    close(fd);
    return !conflict;
  }
  if (fd < 0) return true;
  struct flock range = WholeFile(exclusive ? F_WRLCK : F_RDLCK);
  if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
    const int cause = errno;
    close(fd);
    // Without support for the lock there is nothing to keep out.
    return cause != EAGAIN && cause != EACCES;
  }
  fd_ = fd;
  return true;
}

void zrfAdvisoryLock::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

bool zrfAdvisoryLock::WriterHolds(const std::string& path) {
  const int fd = OpenForLock(path, O_RDONLY);
  if (fd < 0) return false;
  const bool shared = WriterHoldsOpen(fd);
  close(fd);
  return shared;
}

bool zrfAdvisoryLock::WriterHoldsOpen(int fd) {
  struct flock probe = WholeFile(F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK;
}
