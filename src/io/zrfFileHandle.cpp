#include "io/zrfFileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "io/zrfAdvisoryLock.h"
#include "io/zrfOsPath.h"
#include "io/zrfStorage.h"

namespace {

// Closes a descriptor on every way out of the scope.
class zrfDescriptor {
 public:
  explicit zrfDescriptor(int fd) : fd_(fd) {}
  ~zrfDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  zrfDescriptor(const zrfDescriptor&) = delete;
  zrfDescriptor& operator=(const zrfDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

// The C library's modes the stream modes open with.
constexpr const char* kUpdate = "r+";
constexpr const char* kCreateExclusive = "w+x";

// The C library's mode for the stream modes that open with one call.
const char* FopenMode(zrfStreamMode mode) {
  switch (mode) {
    case zrfStreamMode::kRead: return "r";
    case zrfStreamMode::kReadWrite: return kUpdate;
    case zrfStreamMode::kCreate: return "w+";
    case zrfStreamMode::kAppend: return kUpdate;
    case zrfStreamMode::kCreateNew: return kCreateExclusive;
  }
  return "r";
}

}  // namespace

zrfFileHandle::~zrfFileHandle() {
  if (stream_ == nullptr) return;
  // Not the virtual Close: the derived part is gone already.
  try {
    zrfFileHandle::Close();
  } catch (const zrfException&) {
    // A destructor has no caller to report to; the stream is closed.
  }
}

bool zrfFileHandle::CloseQuietly() noexcept {
  try {
    Close();
    return true;
  } catch (...) {
    return false;
  }
}

void zrfFileHandle::Close() {
  if (stream_ == nullptr) return;
  // What the last Flush forced to the device is not forced again.
  const bool flushed = unsynced_ ? FlushStream() : std::fflush(stream_) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  direction_ = Direction::kNone;
  readAhead_ = false;
  positionKnown_ = false;
  if (!flushed || !closed) zrfRaise(ZRF_ERR_CLOSE_FAILED);
}

uint64_t zrfFileHandle::Seek(int64_t offset, int origin) {
  if (stream_ == nullptr || origin < zrfSeekFromStart || origin > zrfSeekFromEnd)
    zrfRaise(ZRF_ERR_BAD_POSITION);
  // A stream already there is left alone: glibc turns every seek of an
  // update stream into a system seek and a read of the block around it.
  if (origin == zrfSeekFromStart && offset >= 0 && Tell() == static_cast<uint64_t>(offset)) return position_;
  const int whence = origin == zrfSeekFromStart ? SEEK_SET : origin == zrfSeekFromHere ? SEEK_CUR : SEEK_END;
  positionKnown_ = false;
  if (fseeko64(stream_, offset, whence) != 0) zrfRaiseErrno(ZRF_ERR_BAD_POSITION);
  direction_ = Direction::kNone;
  readAhead_ = true;
  return Tell();
}

uint64_t zrfFileHandle::Size() {
  return OsLength();
}

void zrfFileHandle::Flush() {
  // Cleared first, so that a failure without a system error (no file open)
  // gives the operation's code rather than a stale errno.
  errno = 0;
  if (!FlushStream()) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

void zrfFileHandle::WriteAt(const void* buffer, uint64_t position, uint64_t length) {
  errno = 0;
  if (WriteAtCount(buffer, position, length) != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

bool zrfFileHandle::ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) {
  errno = 0;
  const uint64_t got = ReadAtCount(buffer, position, length);
  if (count != nullptr) *count = got;
  // A short count is the end of the file unless the read failed.
  if (got != length && errno != 0) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  return got == length;
}

void zrfFileHandle::Configure(uint64_t) {}

void zrfFileHandle::SetType(uint32_t type) {
  type_ = type;
}

void zrfFileHandle::Open(const std::string& path, zrfStreamMode mode) {
  errno = 0;
  if (!OpenStream(path, mode)) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
}

bool zrfFileHandle::WriterHolds() const {
  return stream_ != nullptr && zrfAdvisoryLock::WriterHoldsOpen(fileno(stream_));
}

bool zrfFileHandle::TryOpen(const std::string& path, zrfStreamMode mode) {
  try {
    Open(path, mode);
    return true;
  } catch (const zrfException&) {
    return false;
  }
}

bool zrfFileHandle::OpenStream(const std::string& path, zrfStreamMode mode) {
  if (path.size() + uint64_t{1} > 0xFFFFFFFFu) zrfRaise(ZRF_ERR_TOO_LARGE);
  const std::string osPath = zrfOsPath(path);

  FILE* opened = nullptr;
  // An open of a FIFO would wait for a writer, and neither a FIFO, a
  // socket nor a directory holds segments. Devices stay allowed (tests
  // write to /dev/full, for one).
  if (zrfDiskStorage().Examine(path).kind == zrfPathKind::kNoData) {
    errno = EINVAL;
  } else if (mode == zrfStreamMode::kCreateNew) {
    if (FILE* probe = fopen64(osPath.c_str(), "r")) {
      std::fclose(probe);
      zrfRaise(ZRF_ERR_FILE_ACCESS);
    }
    // Created exclusively, so that a file that cannot be read, or that
    // appears meanwhile, is refused rather than emptied.
    opened = fopen64(osPath.c_str(), kCreateExclusive);
    if (opened == nullptr && errno == EEXIST) zrfRaise(ZRF_ERR_FILE_ACCESS);
  } else if (mode == zrfStreamMode::kAppend) {
    // Update mode rather than append mode: the writer patches earlier
    // segments in place.
    opened = fopen64(osPath.c_str(), kUpdate);
    if (opened == nullptr) {
      const int openError = errno;
      // Only a missing file is created; an existing one that "r+" could not
      // open must not be emptied by "w+".
      opened = fopen64(osPath.c_str(), kCreateExclusive);
      if (opened == nullptr && errno == EEXIST) errno = openError;
    }
  } else {
    opened = fopen64(osPath.c_str(), FopenMode(mode));
  }

  if (opened != nullptr) {
    // The new file is what the caller asked for: the old one's close
    // failure is not this open's.
    if (stream_ != nullptr) CloseQuietly();
    stream_ = opened;
    path_ = path;
    direction_ = Direction::kNone;
    readAhead_ = false;
    positionKnown_ = false;
    unsynced_ = false;
    AfterOpen();
  } else if (stream_ == nullptr) {
    // A failed reopen leaves the previous file open with its state intact.
    const int openError = errno;
    AfterOpen();
    errno = openError;
  }
  return opened != nullptr;
}

void zrfFileHandle::Write(const void* buffer, uint64_t length) {
  errno = 0;
  if (stream_ == nullptr || WriteCount(buffer, length) != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

bool zrfFileHandle::Read(void* buffer, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  errno = 0;
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_READ_FAILED);
  if (length == 0) return true;
  if (buffer == nullptr) {
    errno = EINVAL;
    zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  }
  if (!Turn(Direction::kRead)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  readAhead_ = true;
  const size_t got = std::fread(buffer, 1, length, stream_);
  if (std::ferror(stream_)) {
    positionKnown_ = false;
  } else {
    position_ += got;
  }
  if (count != nullptr) *count = got;
  // A short count is the end of the file unless the stream says otherwise.
  if (got != length && std::ferror(stream_) != 0) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  return got == length;
}

void zrfFileHandle::Truncate(uint64_t length) {
  if (length > kMaxOffset) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }
  // Buffered bytes must reach the file before it is cut; losing them would
  // leave the file with a hole where the caller believes its data is.
  if (stream_ != nullptr && !CloseStream()) zrfRaiseErrno(ZRF_ERR_CLOSE_FAILED);

  const std::string path = path_;
  {
    const zrfDescriptor fd(open64(zrfOsPath(path).c_str(), O_RDWR));
    if (fd.get() < 0) zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
    if (ftruncate64(fd.get(), static_cast<off64_t>(length)) != 0) {
      zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
    }
  }
  if (!OpenStream(path, zrfStreamMode::kReadWrite)) zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  unsynced_ = true;
}

void zrfFileHandle::AfterOpen() {}

uint64_t zrfFileHandle::OsLength() {
  if (stream_ == nullptr) return UINT64_MAX;
  if (direction_ == Direction::kWrite) {
    if (std::fflush(stream_) != 0) return UINT64_MAX;
    direction_ = Direction::kNone;
  }
  struct stat64 status;
  if (fstat64(fileno(stream_), &status) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(status.st_size);
}

uint64_t zrfFileHandle::Tell() {
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_BAD_POSITION);
  if (positionKnown_) return position_;
  // glibc forgets the position at every fflush and asks the system again.
  const off64_t position = ftello64(stream_);
  if (position < 0) zrfRaiseErrno(ZRF_ERR_BAD_POSITION);
  position_ = static_cast<uint64_t>(position);
  positionKnown_ = true;
  return position_;
}

uint64_t zrfFileHandle::WriteCount(const void* buffer, uint64_t length) {
  if (stream_ == nullptr || length == 0) return 0;
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (!Turn(Direction::kWrite)) return 0;
  const uint64_t start = Tell();
  unsynced_ = true;
  const uint64_t accepted = std::fwrite(buffer, 1, length, stream_);
  // Bytes left in the stream's buffer are not in the file: a writer killed
  // now would lose them and a reader in another process would not see
  // them, and a failure to write them (file size limit, full disk) would
  // surface at some later call. So they go to the operating system here.
  // Either way the stream holds nothing afterwards: positioned transfers
  // may use the descriptor directly.
  readAhead_ = false;
  if (std::fflush(stream_) == 0 && accepted == length) {
    position_ = start + accepted;
    return accepted;
  }
  // The stream does not tell how much of a failed write reached the file:
  // a short count includes the bytes it had taken into its buffer when its
  // write to the file failed, which it then dropped. The descriptor's
  // position tells. What the operating system refused is dropped, so that
  // it cannot reach the file later behind the caller's back.
  const int writeError = errno;
  const off64_t end = lseek64(fileno(stream_), 0, SEEK_CUR);
  __fpurge(stream_);
  positionKnown_ = false;
  errno = writeError;
  if (end < 0 || static_cast<uint64_t>(end) < start) return 0;
  return std::min(accepted, static_cast<uint64_t>(end) - start);
}

uint64_t zrfFileHandle::WriteAtCount(const void* buffer, uint64_t position, uint64_t length) {
  if (stream_ == nullptr || position > kMaxOffset) zrfRaise(ZRF_ERR_BAD_POSITION);
  if (length == 0) return 0;
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (length > kMaxOffset - position) {
    errno = EFBIG;
    return 0;
  }
  if (readAhead_) {
    // Bytes read ahead may cover the place; written through the stream,
    // they change with the file.
    const uint64_t here = Tell();
    zrfFileHandle::Seek(static_cast<int64_t>(position), zrfSeekFromStart);
    const uint64_t written = WriteCount(buffer, length);
    const int writeError = errno;
    zrfFileHandle::Seek(static_cast<int64_t>(here), zrfSeekFromStart);
    errno = writeError;
    return written;
  }
  unsynced_ = true;
  const int fd = fileno(stream_);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < length) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - done, SSIZE_MAX));
    const ssize_t n = pwrite64(fd, bytes + done, piece, static_cast<off64_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<uint64_t>(n);
  }
  return done;
}

uint64_t zrfFileHandle::ReadAtCount(void* buffer, uint64_t position, uint64_t length) {
  if (stream_ == nullptr || length == 0) return 0;
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (position > kMaxOffset) {
    errno = EINVAL;
    return 0;
  }
  // Every write empties the stream into the file, so the descriptor sees
  // all of it.
  const int fd = fileno(stream_);
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < length && position + done <= kMaxOffset) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - done, SSIZE_MAX));
    const ssize_t n = pread64(fd, bytes + done, piece, static_cast<off64_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = 0;  // the end of the file, no failure
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  return done;
}

bool zrfFileHandle::CloseStream() {
  FILE* stream = stream_;
  stream_ = nullptr;
  direction_ = Direction::kNone;
  readAhead_ = false;
  positionKnown_ = false;
  return std::fclose(stream) == 0;
}

bool zrfFileHandle::FlushStream() {
  if (stream_ == nullptr) return false;
  if (std::fflush(stream_) != 0) return false;
  direction_ = Direction::kNone;
  if (fsync(fileno(stream_)) != 0) return false;
  unsynced_ = false;
  return true;
}

bool zrfFileHandle::Turn(Direction next) {
  if (direction_ != Direction::kNone && direction_ != next) {
    if (fseeko64(stream_, 0, SEEK_CUR) != 0) return false;
  }
  direction_ = next;
  // A stream that met its end once reports it for good; the file may have
  // grown since, so every transfer starts afresh.
  std::clearerr(stream_);
  return true;
}
