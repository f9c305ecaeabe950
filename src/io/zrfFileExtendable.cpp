#include "io/zrfFileExtendable.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "base/zrfException.h"
#include "base/zrfThrow.h"

zrfFileExtendable::~zrfFileExtendable() {
  if (stream_ == nullptr) return;
  try {
    zrfFileExtendable::Close();
  } catch (...) {
    // A destructor never raises; the stream is closed by the base.
  }
}

void zrfFileExtendable::Close() {
  if (stream_ == nullptr) return;
  bool released = true;
  if (logicalEnd_ < allocatedEnd_) {
    try {
      Truncate(logicalEnd_);
    } catch (const zrfException&) {
      // Reported through the log by the thrower; the caller sees a failed
      // close, and the stream (if Truncate left one) is still closed below.
      released = false;
    }
  }
  zrfFileHandle::Close();
  if (!released) zrfRaise(ZRF_ERR_CLOSE_FAILED);
}

uint64_t zrfFileExtendable::Seek(int64_t offset, int origin) {
  if (origin != zrfSeekFromEnd) return zrfFileHandle::Seek(offset, origin);
  const int64_t end = static_cast<int64_t>(logicalEnd_);
  if ((offset < 0 && offset < -end) || (offset > 0 && offset > INT64_MAX - end)) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  return zrfFileHandle::Seek(end + offset, zrfSeekFromStart);
}

uint64_t zrfFileExtendable::Size() {
  return logicalEnd_;
}

void zrfFileExtendable::Write(const void* buffer, uint64_t length) {
  errno = 0;
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_WRITE_FAILED);
  const uint64_t position = Tell();
  const uint64_t written = WriteCount(buffer, length);
  // A short write may still have put some bytes into the file.
  Extend(position, written);
  if (written != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

void zrfFileExtendable::WriteAt(const void* buffer, uint64_t position, uint64_t length) {
  errno = 0;
  const uint64_t written = WriteAtCount(buffer, position, length);
  // A short write may still have put some bytes into the file.
  Extend(position, written);
  if (written != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

void zrfFileExtendable::AfterOpen() {
  if (stream_ == nullptr) return;
  const uint64_t length = OsLength();
  allocatedEnd_ = logicalEnd_ = length == UINT64_MAX ? 0 : length;
}

int32_t zrfFileExtendable::Reserve(uint64_t size, bool absolute) {
  if (absolute && allocatedEnd_ >= size) return 0;
  if (!absolute && size > UINT64_MAX - allocatedEnd_) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }
  const uint64_t target = absolute ? size : allocatedEnd_ + size;
  if (target > static_cast<uint64_t>(INT64_MAX)) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }

  if (stream_ == nullptr) {
    errno = EBADF;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }
  const int fd = fileno(stream_);
  if (fd < 0) zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  if (target > logicalEnd_) {
    // posix_fallocate reports its failure as its result, not in errno.
    const int result = posix_fallocate64(fd, static_cast<off64_t>(logicalEnd_),
                                         static_cast<off64_t>(target - logicalEnd_));
    if (result != 0) {
      errno = result;
      zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
    }
  }

  allocatedEnd_ = target;
  zrfFileHandle::Seek(static_cast<int64_t>(logicalEnd_), zrfSeekFromStart);
  return 0;
}

void zrfFileExtendable::Extend(uint64_t position, uint64_t length) {
  logicalEnd_ = std::max(logicalEnd_, position + length);
  allocatedEnd_ = std::max(allocatedEnd_, logicalEnd_);
}
