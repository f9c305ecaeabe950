#pragma once

#include <cstdint>

// Writing several caller buffers in one call, for acquisition raw data that
// arrives split over buffers. Reached by a checked down-cast from a handle;
// handles are owned and destroyed through zrfFileHandle, never through this
// interface.
class zrfFileVorex {
 public:
  // Sets how many buffers the next WriteBuffers takes.
  virtual void SetBufferCount(uint32_t count) = 0;
  // Writes buffers[0 .. count-1] with lengths[0 .. count-1] at the current
  // position, adding each buffer's byte count to *written as it goes. Raises
  // ZRF_ERR_WRITE_FAILED (errno-translated) on a short write.
  virtual void WriteBuffers(const void* const* buffers, const uint64_t* lengths,
                            uint32_t reserved, uint64_t* written) = 0;

 protected:
  zrfFileVorex() = default;
  ~zrfFileVorex() = default;
  zrfFileVorex(const zrfFileVorex&) = default;
  zrfFileVorex& operator=(const zrfFileVorex&) = default;
};
