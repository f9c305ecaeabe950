#pragma once

#include <cstdint>

#include "io/zrfFileHandle.h"

// A disk file that can be pre-allocated: it keeps the end of the data
// written (the logical end, which is the size the rest of the library sees)
// apart from the end of the space reserved on disk. Space reserved and not
// written is cut off again when the file is closed.
class zrfFileExtendable : public zrfFileHandle {
 public:
  zrfFileExtendable() = default;
  ~zrfFileExtendable() override;

  // Gives unused reserved space back before closing.
  void Close() override;
  // Origin 2 counts from the logical end, not from the end of the reserve.
  uint64_t Seek(int64_t offset, int origin) override;
  uint64_t Size() override;
  void Write(const void* buffer, uint64_t length) override;
  void WriteAt(const void* buffer, uint64_t position, uint64_t length) override;
  void AfterOpen() override;

  // Reserves disk space up to `size` (absolute) or `size` bytes beyond the
  // reserve so far, and seeks to the logical end. Returns 0; raises ZRF_ERR_READ_ONLY_FS
  // (errno-translated) when the space cannot be reserved.
  virtual int32_t Reserve(uint64_t size, bool absolute);

  uint64_t allocatedEnd() const { return allocatedEnd_; }
  uint64_t logicalEnd() const { return logicalEnd_; }

 protected:
  // Moves the logical end to cover [position, position + length).
  void Extend(uint64_t position, uint64_t length);

  uint64_t allocatedEnd_ = 0;
  uint64_t logicalEnd_ = 0;
};
