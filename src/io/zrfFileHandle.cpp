#include "io/zrfFileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/zrfThrow.h"
#include "io/zrfOsPath.h"

namespace {

// Whether `osPath` names (after links) a FIFO, a socket or a directory:
// an open of a FIFO would wait for a writer, and none of them holds
// segments. Devices stay allowed (tests write to /dev/full, for one).
bool IsNoDataFile(const std::string& osPath) {
  struct stat64 status {};
  if (stat64(osPath.c_str(), &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISDIR(status.st_mode);
}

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
// The most one positioned read asks the system for; Linux caps it below 2 GiB.
constexpr uint64_t kLargestRead = uint64_t{1} << 30;

}  // namespace

zrfFileHandle::~zrfFileHandle() {
  if (stream_ != nullptr) zrfFileHandle::Close();
}

bool zrfFileHandle::Close() {
  if (stream_ == nullptr) return false;
  // A stream opened for reading has nothing of its own to force to the
  // device; forcing what a writer elsewhere wrote costs a follower that
  // closes after every look most of its time.
  const bool flushed = readOnly_ || Flush();
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  direction_ = Direction::kNone;
  return flushed && closed;
}

uint64_t zrfFileHandle::Seek(int64_t offset, int origin) {
  if (stream_ == nullptr || origin < 0 || origin > 2) zrfRaise(ZRF_ERR_BAD_POSITION);
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  if (fseeko64(stream_, offset, whence) != 0) zrfRaiseErrno(ZRF_ERR_BAD_POSITION);
  direction_ = Direction::kNone;
  return Tell();
}

uint64_t zrfFileHandle::Size() {
  return OsLength();
}

bool zrfFileHandle::Flush() {
  if (stream_ == nullptr) return false;
  if (std::fflush(stream_) != 0) return false;
  direction_ = Direction::kNone;
  return fsync(fileno(stream_)) == 0;
}

bool zrfFileHandle::WriteAt(const void* buffer, uint64_t position, uint64_t length) {
  if (position > kMaxOffset) zrfRaise(ZRF_ERR_BAD_POSITION);
  Seek(static_cast<int64_t>(position), 0);
  return Write(buffer, length);
}

void zrfFileHandle::Configure(uint64_t) {}

void zrfFileHandle::SetType(uint32_t type) {
  type_ = type;
}

FILE* zrfFileHandle::Open(const std::string& path, const char* mode) {
  if (path.size() + uint64_t{1} > 0xFFFFFFFFu) zrfRaise(ZRF_ERR_TOO_LARGE);
  if (mode == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const std::string osPath = zrfOsPath(path);

  FILE* opened = nullptr;
  if (IsNoDataFile(osPath)) {
    errno = EINVAL;
  } else if (std::strcmp(mode, "c") == 0) {
    if (FILE* probe = fopen64(osPath.c_str(), "r")) {
      std::fclose(probe);
      zrfRaise(ZRF_ERR_FILE_ACCESS);
    }
    // Created exclusively, so that a file that cannot be read, or that
    // appears meanwhile, is refused rather than emptied.
    opened = fopen64(osPath.c_str(), "w+x");
    if (opened == nullptr && errno == EEXIST) zrfRaise(ZRF_ERR_FILE_ACCESS);
  } else if (std::strcmp(mode, "a+") == 0) {
    // Update mode rather than append mode: the writer patches earlier
    // segments in place.
    opened = fopen64(osPath.c_str(), "r+");
    if (opened == nullptr) {
      const int openError = errno;
      // Only a missing file is created; an existing one that "r+" could not
      // open must not be emptied by "w+".
      opened = fopen64(osPath.c_str(), "w+x");
      if (opened == nullptr && errno == EEXIST) errno = openError;
    }
  } else {
    opened = fopen64(osPath.c_str(), mode);
  }

  if (opened != nullptr) {
    if (stream_ != nullptr) Close();
    stream_ = opened;
    path_ = path;
    readOnly_ = std::strcmp(mode, "r") == 0;
    direction_ = Direction::kNone;
    AfterOpen();
  } else if (stream_ == nullptr) {
    // A failed reopen leaves the previous file open with its state intact.
    const int openError = errno;
    AfterOpen();
    errno = openError;
  }
  return opened;
}

bool zrfFileHandle::Write(const void* buffer, uint64_t length) {
  if (stream_ == nullptr) return false;
  return WriteCount(buffer, length) == length;
}

bool zrfFileHandle::Read(void* buffer, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (stream_ == nullptr) return false;
  if (length == 0) return true;
  if (buffer == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (!Turn(Direction::kRead)) return false;
  const size_t got = std::fread(buffer, 1, length, stream_);
  if (count != nullptr) *count = got;
  return got == length;
}

bool zrfFileHandle::ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (stream_ == nullptr) return false;
  if (length == 0) return true;
  if (buffer == nullptr || position > kMaxOffset) {
    errno = EINVAL;
    return false;
  }
  // Every write reached the operating system before it returned (see
  // WriteCount), so the descriptor sees what the stream holds.
  const int fd = fileno(stream_);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint64_t got = 0;
  while (got < length) {
    const uint64_t at = position + got;
    if (at > kMaxOffset) break;
    const ssize_t n = pread64(fd, out + got, std::min(length - got, kLargestRead), static_cast<off64_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  if (count != nullptr) *count = got;
  return got == length;
}

bool zrfFileHandle::Truncate(uint64_t length) {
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
  if (Open(path, "r+") == nullptr) zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  return true;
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
  const off64_t position = ftello64(stream_);
  if (position < 0) zrfRaiseErrno(ZRF_ERR_BAD_POSITION);
  return static_cast<uint64_t>(position);
}

uint64_t zrfFileHandle::WriteCount(const void* buffer, uint64_t length) {
  if (stream_ == nullptr || length == 0) return 0;
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (!Turn(Direction::kWrite)) return 0;
  const off64_t start = ftello64(stream_);
  const uint64_t accepted = std::fwrite(buffer, 1, length, stream_);
  // Bytes left in the stream's buffer are not in the file: a writer killed
  // now would lose them and a reader in another process would not see
  // them, and a failure to write them (file size limit, full disk) would
  // surface at some later call. So they go to the operating system here.
  if (std::fflush(stream_) == 0) return accepted;
  // The stream does not tell how much of a failed flush reached the file;
  // the descriptor's position does. What the operating system refused is
  // dropped, so that it cannot reach the file later behind the caller's
  // back.
  const int writeError = errno;
  const off64_t end = lseek64(fileno(stream_), 0, SEEK_CUR);
  __fpurge(stream_);
  errno = writeError;
  if (start < 0 || end < start) return 0;
  return std::min(accepted, static_cast<uint64_t>(end - start));
}

bool zrfFileHandle::CloseStream() {
  FILE* stream = stream_;
  stream_ = nullptr;
  direction_ = Direction::kNone;
  return std::fclose(stream) == 0;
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
