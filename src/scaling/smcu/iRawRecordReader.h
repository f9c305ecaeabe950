#pragma once

#include <cstddef>
#include <cstdint>

#include "scaling/msrl/iScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A leaf that reads raw buffer records. The leaves trust the pointers and
// widths they are given, so whoever runs a tree over records first asks
// each leaf where it reads: in which buffer, and how many bytes of each
// record, counted from the record's start.
class iRawRecordReader {
 public:
  virtual uint64_t ReadBuffer() const = 0;
  // The leaf's byte offset plus the bytes it reads there.
  virtual uint64_t ReadExtent() const = 0;

 protected:
  iRawRecordReader() = default;
  ~iRawRecordReader() = default;
};

// Whether `scaler` reads only inside records of widths[0 .. count-1]; a
// scaler that reads no records (a transforming one) always does.
template <typename tWidth>
bool ReadsInsideRecords(const nKXMSRL100::iScaler& scaler, const tWidth* widths, size_t count) {
  const auto* reader = dynamic_cast<const iRawRecordReader*>(&scaler);
  if (reader == nullptr) return true;
  const uint64_t buffer = reader->ReadBuffer();
  return buffer < count && reader->ReadExtent() <= widths[buffer];
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
