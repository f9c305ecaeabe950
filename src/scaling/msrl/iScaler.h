#pragma once

#include <cstdint>

#include "scaling/msrl/iStreamDataMask.h"

namespace nKXMSRL100 {

// A source of output samples. A leaf reads them from raw buffer records;
// every other scaler transforms the samples of its inputs.
//
// The virtual operations are declared in their fixed order: destructor,
// deleting destructor, MarkStreamData, IsFormatSupported, GetSampleSize,
// Scale, AddRef, Release. Operations that take a status do nothing while it
// is negative.
class iScaler : public iStreamDataMask {
 public:
  // A transforming scaler destroys its inputs with itself.
  ~iScaler() override = default;

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override = 0;

  // True when Scale delivers samples in `format`.
  virtual bool IsFormatSupported(uint32_t format, int32_t* status) = 0;

  // Bytes of one sample in `format`; 0 for a format without a size.
  virtual uint32_t GetSampleSize(uint32_t format, int32_t* status) = 0;

  // Writes `count` samples in `format` at output + k * stride for the
  // records first ... first + count - 1. rawBuffers[j] is where raw buffer j
  // of the current chunk begins and widths[j] the width of its records.
  virtual void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                     const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
                     int32_t* status) = 0;

  virtual void AddRef() = 0;
  // Drops one reference and returns the remaining count; at 0 the scaler
  // deletes itself.
  virtual uint32_t Release() = 0;

 protected:
  iScaler() = default;
  iScaler(const iScaler&) = delete;
  iScaler& operator=(const iScaler&) = delete;
};

}  // namespace nKXMSRL100
