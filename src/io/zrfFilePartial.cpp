/*
 * Shows a byte window of a disk file as a whole file, adding windowStart_ to window positions on
 * the way down to zrfFileHandle and subtracting it from the stream position on the way up.
 * Configure stores the requested window and Open clips it to the real file length, so Configure
 * has to run first to have an effect. From then on windowLength_ serves as the size: reads stop
 * there, writes can raise it and Truncate lowers it.
 */
#include "io/zrfFilePartial.h"

#include <algorithm>
#include <cerrno>

#include "base/zrfThrow.h"

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

}  // namespace

uint64_t zrfFilePartial::Seek(int64_t offset, int origin) {
  if (stream_ == nullptr || origin < zrfSeekFromStart || origin > zrfSeekFromEnd)
    zrfRaise(ZRF_ERR_BAD_POSITION);
  const int64_t from = origin == zrfSeekFromStart  ? 0
                       : origin == zrfSeekFromHere ? static_cast<int64_t>(WindowPosition())
                                                   : static_cast<int64_t>(windowLength_);
  int64_t target = 0;
  // The offset is added for each origin, so a negative one moves back from the end: with a window
  // of 100 bytes starting at 1000, offset -30 from the end gives 70 and the stream goes to 1070.
  // Targets past the window's end are accepted.
  if (__builtin_add_overflow(from, offset, &target) || target < 0 ||
      static_cast<uint64_t>(target) > kMaxOffset - windowStart_) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  zrfFileHandle::Seek(static_cast<int64_t>(windowStart_) + target, zrfSeekFromStart);
  return static_cast<uint64_t>(target);
}

void zrfFilePartial::Configure(uint64_t parameter) {
  const zrfInMemoryParam* record = zrfInMemoryParam::FromParameter(parameter);
  const zrfInMemoryParam whole;
  if (record == nullptr) record = &whole;
  windowStart_ = record->windowStart;
  windowLength_ = record->windowLength;
}

void zrfFilePartial::Open(const std::string& path, zrfStreamMode mode) {
  zrfFileHandle::Open(path, mode);
  errno = 0;
  const uint64_t length = OsLength();
  if (length == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  // The start is clipped first, or the subtraction below could wrap. In a file of 500 bytes a
  // window of 300 from 400 becomes 100 from 400, and one from 600 becomes empty at 500.
  windowStart_ = std::min(windowStart_, length);
  windowLength_ = std::min(length - windowStart_, windowLength_);
  zrfFileHandle::Seek(static_cast<int64_t>(windowStart_), zrfSeekFromStart);
}

void zrfFilePartial::Write(const void* buffer, uint64_t length) {
  errno = 0;
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_WRITE_FAILED);
  if (length == 0) return;
  const uint64_t position = WindowPosition();
  if (length > kMaxOffset - windowStart_ - position) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  if (!MayWriteUpTo(position + length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  const uint64_t written = WriteCount(buffer, length);
  // The window grows by what was really written, before a short write raises, so Size covers those
  // bytes too.
  windowLength_ = std::max(windowLength_, position + written);
  if (written != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

void zrfFilePartial::WriteAt(const void* buffer, uint64_t position, uint64_t length) {
  if (stream_ == nullptr || position > kMaxOffset - windowStart_) zrfRaise(ZRF_ERR_BAD_POSITION);
  if (length == 0) return;
  errno = 0;
  if (length > kMaxOffset - windowStart_ - position) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  if (!MayWriteUpTo(position + length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  const uint64_t written = WriteAtCount(buffer, windowStart_ + position, length);
  windowLength_ = std::max(windowLength_, position + written);
  if (written != length) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

bool zrfFilePartial::ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_READ_FAILED);
  if (length == 0) return true;
  const uint64_t n = position < windowLength_ ? std::min(length, windowLength_ - position) : 0;
  errno = 0;
  const uint64_t got = n == 0 ? 0 : ReadAtCount(buffer, windowStart_ + position, n);
  // A short read with errno still 0 is the end of the file, reported through the count and a false
  // result.
  if (got != n && errno != 0) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
  if (count != nullptr) *count = got;
  return got == length;
}

bool zrfFilePartial::MayWriteUpTo(uint64_t end) {
  if (end <= windowLength_) return true;
  const uint64_t fileLength = OsLength();
  // A window of 200 bytes from 1000 may grow in a file of 1200 bytes, but not in one of 5000,
  // where the write would replace bytes that follow the window.
  if (fileLength != UINT64_MAX && windowStart_ + windowLength_ >= fileLength) return true;
  errno = EFBIG;
  return false;
}

bool zrfFilePartial::Read(void* buffer, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  errno = 0;
  if (stream_ == nullptr) zrfRaise(ZRF_ERR_READ_FAILED);
  if (length == 0) return true;
  const uint64_t position = WindowPosition();
  const uint64_t inWindow = position < windowLength_ ? windowLength_ - position : 0;
  const uint64_t n = std::min(length, inWindow);
  uint64_t got = 0;
  const bool complete = n != 0 && zrfFileHandle::Read(buffer, n, &got);
  if (count != nullptr) *count = got;
  return complete && got == length;
}

void zrfFilePartial::Truncate(uint64_t length) {
  if (length > windowLength_) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }
  // Seek comes first: if it raises, the window keeps its length.
  Seek(static_cast<int64_t>(length), zrfSeekFromStart);
  windowLength_ = length;
}

uint64_t zrfFilePartial::WindowPosition() {
  const uint64_t absolute = Tell();
  if (absolute < windowStart_) zrfRaise(ZRF_ERR_BAD_POSITION);
  return absolute - windowStart_;
}
