#pragma once

#include <cstdint>

#include "io/zrfFileExtendable.h"
#include "io/zrfFileVorex.h"

// The default handle of a disk file: pre-allocatable, and able to write
// several buffers in one call.
class zrfFileStdBufed : public zrfFileExtendable, public virtual zrfFileVorex {
 public:
  zrfFileStdBufed() = default;
  ~zrfFileStdBufed() override = default;

  // Resets the buffer count; a new file starts without a multi-buffer set-up.
  void AfterOpen() override;

  void SetBufferCount(uint32_t count) override;
  void WriteBuffers(const void* const* buffers, const uint64_t* lengths, uint32_t reserved,
                    uint64_t* written) override;

  uint32_t bufferCount() const { return bufferCount_; }

 private:
  uint32_t bufferCount_ = 0;
};
