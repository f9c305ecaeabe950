/*
 * Carries reads, writes, seeks and flushes of an open file to its data and index handles, and
 * keeps the running sizes from which segment offsets are computed. Writes to the data file go
 * through DropStaleIndex before any byte changes. A missing data handle raises in these
 * operations, whereas positioned index writes and index flushes quietly pass over an index that is
 * not open.
 */
#include "model/zrfFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/zrfException.h"
#include "base/zrfThrow.h"

namespace {

// Only a null handle raises here; one that exists but is closed is passed on.
zrfFileHandle& Handle(const std::unique_ptr<zrfFileHandle>& handle) {
  if (!handle) zrfRaise(ZRF_ERR_BAD_HANDLE);
  return *handle;
}

bool IsOpen(const std::unique_ptr<zrfFileHandle>& handle) {
  return handle && handle->isOpen();
}

// The handle raises its own failures; a read that meets the end of the
// file first is a file shorter than its segments say.
void ReadExact(zrfFileHandle& handle, void* buffer, uint64_t n) {
  if (n == 0) return;
  if (!handle.Read(buffer, n, nullptr)) zrfRaise(ZRF_ERR_READ_FAILED);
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
  // Runs also when the write inside the scope throws, so the caller gets its own tag back either
  // way.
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
  return Handle(io.dataHandle).Seek(offset, origin);
}

uint64_t zrfFile::SeekIndex(int64_t offset, int origin) {
  return Handle(io.indexHandle).Seek(offset, origin);
}

void zrfFile::ReadExactData(void* buffer, uint64_t n) {
  ReadExact(Handle(io.dataHandle), buffer, n);
}

void zrfFile::ReadExactDataAt(void* buffer, uint64_t position, uint64_t n) {
  if (n == 0) return;
  // Cleared so that an error number left by an earlier call is not reported as this read's.
  errno = 0;
  uint64_t count = 0;
  if (!Handle(io.dataHandle).ReadAt(buffer, position, n, &count)) zrfRaiseErrno(ZRF_ERR_READ_FAILED);
}

void zrfFile::ReadExactIndex(void* buffer, uint64_t n) {
  ReadExact(Handle(io.indexHandle), buffer, n);
}

void zrfFile::DropStaleIndex() {
  if (!indexUse.ignoreIndex || indexUse.staleIndexDropped) return;
  Storage().Remove(io.indexPath, ZRF_ERR_FILE_ACCESS);
  // Set only once Remove has returned, so a removal that raises is tried again at the next write.
  indexUse.staleIndexDropped = true;
}

void zrfFile::WriteData(const void* buffer, uint64_t length) {
  zrfFileHandle& handle = Handle(io.dataHandle);
  DropStaleIndex();
  handle.Write(buffer, length);
  // Not reached when the write raises: 512 bytes written at a running size of 4096 make it 4608, a
  // failed write leaves 4096.
  io.runningDataSize += length;
}

void zrfFile::WriteDataAt(const void* buffer, uint64_t position, uint64_t length) {
  DropStaleIndex();
  // The write may cover the last segment's next segment offset, so the remembered value is
  // dropped; a caller that patches that field calls NoteNextOffset afterwards.
  writer.lastNextOffsetKnown = false;
  Handle(io.dataHandle).WriteAt(buffer, position, length);
}

void zrfFile::WriteIndexAt(const void* buffer, uint64_t position, uint64_t length) {
  if (!HasIndexFile()) return;
  io.indexHandle->WriteAt(buffer, position, length);
}

void zrfFile::WriteIndex(void* buffer, uint64_t length) {
  zrfFileHandle& handle = Handle(io.indexHandle);
  {
    const zrfTagSwap indexTag(buffer, length, "ZRFh");
    handle.Write(buffer, length);
  }
  io.runningIndexSize += length;
}

void zrfFile::FlushData() {
  Handle(io.dataHandle).Flush();
}

void zrfFile::FlushIndex() {
  if (!HasIndexFile()) return;
  io.indexHandle->Flush();
}

void zrfFile::CutBack(uint64_t dataEnd, uint64_t indexEnd) {
  // Size and Truncate may change errno, which still has to describe the failed write.
  const int writeError = errno;
  writer.lastNextOffsetKnown = false;
  try {
    if (IsOpen(io.dataHandle) && io.dataHandle->Size() != dataEnd) io.dataHandle->Truncate(dataEnd);
    if (IsOpen(io.indexHandle) && io.indexHandle->Size() != indexEnd) io.indexHandle->Truncate(indexEnd);
  } catch (const zrfException&) {
  }
  errno = writeError;
}

uint64_t zrfFile::DataSize() {
  zrfFileHandle& handle = Handle(io.dataHandle);
  errno = 0;
  const uint64_t size = handle.Size();
  if (size == 0 || size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  return size;
}

bool zrfFile::HasIndexFile() const {
  return IsOpen(io.indexHandle);
}
