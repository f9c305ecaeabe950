#include "model/zrfFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "io/zrfOsPath.h"

namespace {

zrfFileHandle& Handle(const std::unique_ptr<zrfFileHandle>& handle) {
  if (!handle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  return *handle;
}

bool IsOpen(const std::unique_ptr<zrfFileHandle>& handle) {
  return handle && handle->isOpen();
}

// errno is cleared before each operation, so that a handle that fails
// without a system error (a short read at the end of the file) gives the
// site's code rather than a stale errno of some earlier call.
void ReadExact(zrfFileHandle& handle, void* buffer, uint64_t n) {
  if (n == 0) return;
  errno = 0;
  uint64_t count = 0;
  if (!handle.Read(buffer, n, &count)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
}

void WriteAt(zrfFileHandle& handle, const void* buffer, uint64_t position, uint64_t length) {
  errno = 0;
  if (!handle.WriteAt(buffer, position, length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

void Flush(zrfFileHandle& handle) {
  errno = 0;
  if (!handle.Flush()) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
}

// Puts a 4-byte tag over the start of a buffer for the scope's duration.
class zrfTagSwap {
 public:
  zrfTagSwap(void* buffer, uint64_t length, const char* tag)
      : buffer_(buffer), active_(buffer != nullptr && length >= 4) {
    if (!active_) return;
    std::memcpy(saved_, buffer_, 4);
    std::memcpy(buffer_, tag, 4);
  }
  ~zrfTagSwap() {
    if (active_) std::memcpy(buffer_, saved_, 4);
  }
  zrfTagSwap(const zrfTagSwap&) = delete;
  zrfTagSwap& operator=(const zrfTagSwap&) = delete;

 private:
  void* buffer_;
  bool active_;
  char saved_[4] = {};
};

}  // namespace

uint64_t zrfFile::SeekData(int64_t offset, int origin) {
  return Handle(dataHandle).Seek(offset, origin);
}

uint64_t zrfFile::SeekIndex(int64_t offset, int origin) {
  return Handle(indexHandle).Seek(offset, origin);
}

void zrfFile::ReadExactData(void* buffer, uint64_t n) {
  ReadExact(Handle(dataHandle), buffer, n);
}

void zrfFile::ReadExactDataAt(void* buffer, uint64_t position, uint64_t n) {
  if (n == 0) return;
  errno = 0;
  uint64_t count = 0;
  if (!Handle(dataHandle).ReadAt(buffer, position, n, &count)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
}

void zrfFile::ReadExactIndex(void* buffer, uint64_t n) {
  ReadExact(Handle(indexHandle), buffer, n);
}

void zrfFile::DropStaleIndex() {
  if (!ignoreIndex || inMemory || staleIndexDropped) return;
  errno = 0;
  if (std::remove(zrfOsPath(indexPath).c_str()) != 0 && errno != ENOENT) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  staleIndexDropped = true;
}

void zrfFile::WriteData(const void* buffer, uint64_t length) {
  zrfFileHandle& handle = Handle(dataHandle);
  DropStaleIndex();
  errno = 0;
  if (!handle.Write(buffer, length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  runningDataSize += length;
}

void zrfFile::WriteDataAt(const void* buffer, uint64_t position, uint64_t length) {
  DropStaleIndex();
  WriteAt(Handle(dataHandle), buffer, position, length);
}

void zrfFile::WriteIndexAt(const void* buffer, uint64_t position, uint64_t length) {
  if (!HasIndexFile()) return;
  WriteAt(*indexHandle, buffer, position, length);
}

void zrfFile::WriteIndex(void* buffer, uint64_t length) {
  zrfFileHandle& handle = Handle(indexHandle);
  {
    const zrfTagSwap indexTag(buffer, length, "ZRFh");
    errno = 0;
    if (!handle.Write(buffer, length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
  }
  runningIndexSize += length;
}

void zrfFile::FlushData() {
  Flush(Handle(dataHandle));
}

void zrfFile::FlushIndex() {
  if (!HasIndexFile()) return;
  Flush(*indexHandle);
}

void zrfFile::CutBack(uint64_t dataEnd, uint64_t indexEnd) {
  const int writeError = errno;
  try {
    if (IsOpen(dataHandle) && dataHandle->Size() != dataEnd) dataHandle->Truncate(dataEnd);
    if (IsOpen(indexHandle) && indexHandle->Size() != indexEnd) indexHandle->Truncate(indexEnd);
  } catch (const zrfException&) {
  }
  errno = writeError;
}

uint64_t zrfFile::DataSize() {
  zrfFileHandle& handle = Handle(dataHandle);
  errno = 0;
  const uint64_t size = handle.Size();
  if (size == 0 || size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  return size;
}

bool zrfFile::HasIndexFile() const {
  return IsOpen(indexHandle);
}
