#pragma once

#include <cstdint>

// The format of a file's segments.
struct zrfSegmentFormat {
  uint32_t version = 0;           // of the segments; the requested one when empty
  uint32_t requestedVersion = 0;  // for segments this open writes to a new file
  bool littleEndian = true;
};
