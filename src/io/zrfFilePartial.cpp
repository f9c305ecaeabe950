#include "io/zrfFilePartial.h"

#include <algorithm>
#include <cerrno>

#include "base/zrfThrow.h"

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

}  // namespace

uint64_t zrfFilePartial::Seek(int64_t offset, int origin) {
  if (stream_ == nullptr || origin < 0 || origin > 2) zrfRaise(ZRF_ERR_BAD_POSITION);
  const int64_t from = origin == 0   ? 0
                       : origin == 1 ? static_cast<int64_t>(WindowPosition())
                                     : static_cast<int64_t>(windowLength_);
  int64_t target = 0;
  if (__builtin_add_overflow(from, offset, &target) || target < 0 ||
      static_cast<uint64_t>(target) > kMaxOffset - windowStart_) {
    zrfRaise(ZRF_ERR_BAD_POSITION);
  }
  zrfFileHandle::Seek(static_cast<int64_t>(windowStart_) + target, 0);
  return static_cast<uint64_t>(target);
}

void zrfFilePartial::Configure(uint64_t parameter) {
  const zrfInMemoryParam* record = zrfInMemoryParam::FromParameter(parameter);
  const zrfInMemoryParam whole;
  if (record == nullptr) record = &whole;
  windowStart_ = record->windowStart;
  windowLength_ = record->windowLength;
}

FILE* zrfFilePartial::Open(const std::string& path, const char* mode) {
  FILE* opened = zrfFileHandle::Open(path, mode);
  if (opened == nullptr) return nullptr;
  errno = 0;
  const uint64_t length = OsLength();
  if (length == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  windowStart_ = std::min(windowStart_, length);
  windowLength_ = std::min(length - windowStart_, windowLength_);
  zrfFileHandle::Seek(static_cast<int64_t>(windowStart_), 0);
  return opened;
}

bool zrfFilePartial::Write(const void* buffer, uint64_t length) {
  if (stream_ == nullptr) return false;
  if (length == 0) return true;
  const uint64_t position = WindowPosition();
  if (length > kMaxOffset - windowStart_ - position) {
    errno = EFBIG;
    return false;
  }
  if (position + length > windowLength_) {
    const uint64_t fileLength = OsLength();
    if (fileLength == UINT64_MAX || windowStart_ + windowLength_ < fileLength) {
      errno = EFBIG;
      return false;
    }
  }
  const uint64_t written = WriteCount(buffer, length);
  windowLength_ = std::max(windowLength_, position + written);
  return written == length;
}

bool zrfFilePartial::Read(void* buffer, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (stream_ == nullptr) return false;
  if (length == 0) return true;
  const uint64_t position = WindowPosition();
  const uint64_t inWindow = position < windowLength_ ? windowLength_ - position : 0;
  const uint64_t n = std::min(length, inWindow);
  uint64_t got = 0;
  const bool complete = n != 0 && zrfFileHandle::Read(buffer, n, &got);
  if (count != nullptr) *count = got;
  return complete && got == length;
}

bool zrfFilePartial::ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) {
  if (count != nullptr) *count = 0;
  if (stream_ == nullptr) return false;
  if (length == 0) return true;
  const uint64_t inWindow = position < windowLength_ ? windowLength_ - position : 0;
  const uint64_t n = std::min(length, inWindow);
  uint64_t got = 0;
  const bool complete = n != 0 && zrfFileHandle::ReadAt(buffer, windowStart_ + position, n, &got);
  if (count != nullptr) *count = got;
  return complete && got == length;
}

bool zrfFilePartial::Truncate(uint64_t length) {
  if (length > windowLength_) {
    errno = EFBIG;
    zrfRaiseErrno(ZRF_ERR_READ_ONLY_FS);
  }
  Seek(static_cast<int64_t>(length), 0);
  windowLength_ = length;
  return true;
}

uint64_t zrfFilePartial::WindowPosition() {
  const uint64_t absolute = Tell();
  if (absolute < windowStart_) zrfRaise(ZRF_ERR_BAD_POSITION);
  return absolute - windowStart_;
}
