#pragma once

#include <cstdint>
#include <string>

#include "io/zrfFileHandle.h"
#include "io/zrfInMemoryParam.h"

// A byte window of a disk file shown as if it were the whole file: positions
// and the size count from the window's start, and reads end at the window's
// end. Large files are loaded through it piece by piece.
//
// The window can only grow by writing at its end when it reaches the end of
// the disk file; bytes of the file after a shorter window are never touched.
class zrfFilePartial : public zrfFileHandle {
 public:
  zrfFilePartial() = default;
  ~zrfFilePartial() override = default;

  // Origin 0 counts from the window's start, 1 from the current position
  // and 2 from the window's end; returns the new position in the window.
  // Raises ZRF_ERR_BAD_POSITION for a position before the window or past the largest offset.
  uint64_t Seek(int64_t offset, int origin) override;
  uint64_t Size() override { return windowLength_; }
  // `parameter` is the address of a zrfInMemoryParam whose window is used,
  // or 0 for the whole file.
  void Configure(uint64_t parameter) override;
  // Opens the disk file, fits the window into it and moves to its start.
  void Open(const std::string& path, zrfStreamMode mode) override;
  // Refuses (ZRF_ERR_WRITE_FAILED) a write that would pass the end of a
  // window that bytes of the file follow.
  void Write(const void* buffer, uint64_t length) override;
  bool Read(void* buffer, uint64_t length, uint64_t* count) override;
  // Positions count from the window's start, as for Seek; the window's
  // rules for growing are those of Write.
  void WriteAt(const void* buffer, uint64_t position, uint64_t length) override;
  bool ReadAt(void* buffer, uint64_t position, uint64_t length, uint64_t* count) override;
  // Shortens the window (the disk file keeps its bytes) and moves to its
  // new end. A window cannot be lengthened this way: raises ZRF_ERR_READ_ONLY_FS.
  void Truncate(uint64_t length) override;

  uint64_t windowStart() const { return windowStart_; }
  uint64_t windowLength() const { return windowLength_; }

 private:
  // The current position in the window; raises ZRF_ERR_BAD_POSITION when the stream is before
  // the window's start.
  uint64_t WindowPosition();
  // Whether a write may end at `end` (window position): inside the window,
  // or past it when the window reaches the end of the disk file. Sets errno
  // to EFBIG when not.
  bool MayWriteUpTo(uint64_t end);

  uint64_t windowStart_ = 0;
  uint64_t windowLength_ = zrfInMemoryParam::zrfWholeFileLength;
};
