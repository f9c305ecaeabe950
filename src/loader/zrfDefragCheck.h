#pragma once

#include <cstdint>

#include "format/zrfLeadIn.h"

class zrfFile;

// The recommendation whether a file would profit from defragmentation,
// worked out while it is walked. It uses the file's defragmentation fields:
// nothing happens unless the check is enabled, and nothing changes once it
// is decided.
class zrfDefragCheck {
 public:
  explicit zrfDefragCheck(zrfFile& file) : file_(file) {}

  // Before the walk: a data file not larger than the size threshold does not
  // need defragmenting.
  void Begin(uint64_t dataSize);
  // For every segment walked. `indexSize` is 0 when no index file is used.
  void Segment(const zrfLeadIn& leadIn, bool indexUsed, uint64_t indexSize, uint64_t dataSize);
  // Segment() for `count` segments with the same lead-in.
  void Segments(const zrfLeadIn& leadIn, bool indexUsed, uint64_t indexSize, uint64_t dataSize, uint64_t count) {
    for (uint64_t i = 0; i < count && Open(); ++i) Segment(leadIn, indexUsed, indexSize, dataSize);
  }

 private:
  bool Open() const;
  void Decide(bool needed);

  zrfFile& file_;
  uint64_t segments_ = 0;
};
