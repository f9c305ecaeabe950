#pragma once

#include <cstdint>

namespace nKXMSRL100 {

// Something that reads bytes of raw buffer records and can say which.
// Its operations are the destructor pair and MarkStreamData, in that order,
// which makes them the first three entries of every scaler's virtual table.
class iStreamDataMask {
 public:
  virtual ~iStreamDataMask() = default;

  // Marks in `mask` (one byte per byte of a record of raw buffer
  // `rawBuffer`) the bits that are read, and returns true when that buffer
  // is read at all. Does nothing and returns false when *status is negative.
  virtual bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) = 0;

 protected:
  iStreamDataMask() = default;
  iStreamDataMask(const iStreamDataMask&) = default;
  iStreamDataMask& operator=(const iStreamDataMask&) = default;
};

}  // namespace nKXMSRL100
