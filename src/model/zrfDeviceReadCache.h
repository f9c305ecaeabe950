#pragma once

#include <cstdint>
#include <memory>

// What reads of acquisition-device raw data keep between calls (used only
// under the file's lock A).
struct zrfDeviceReadCache {
  // Chunk additions signalled for device data since the last device read:
  // that read leaves as many chunks of each channel unread, and resets it.
  uint64_t chunksSignalled = 0;
  // The raw read buffer: replaced by a larger one when a read needs more,
  // never shrunk.
  std::unique_ptr<uint8_t[]> buffer;
  uint64_t bufferSize = 0;
};
