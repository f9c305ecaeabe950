#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/iRawRecordReader.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tDigitalRawBufferScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The leaf that reads one digital line per record of one raw buffer: the
// bit `bitOffset` (counted from bit 0 of the byte at `byteOffset` upward
// across the following bytes), inverted when asked. It delivers 0 or 1 per
// sample in the line-state format only; asked for any other format it
// writes nothing.
class tInputDigitalLineScaler : public tDigitalRawBufferScaler, public iWriteableScale, public iRawRecordReader {
 public:
  tInputDigitalLineScaler() = default;

  // Marks the line's bit.
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers, const uint32_t* widths,
             uint64_t first, uint64_t count, uint32_t format, int32_t* status) override;

  void SetRawBufferIndex(uint64_t rawBuffer, int32_t* status);
  void SetByteOffset(uint32_t byteOffset, int32_t* status);
  void SetBitOffset(uint32_t bitOffset, int32_t* status);
  // Any nonzero flag inverts the line.
  void SetInvert(uint8_t flag, int32_t* status);

  // A leaf is described by its raw data index entry, not by properties.
  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

  uint64_t ReadBuffer() const override { return rawBuffer_; }
  // Up to and including the byte that holds the line's bit.
  uint64_t ReadExtent() const override { return uint64_t(byteOffset_) + bitOffset_ / 8 + 1; }

  uint32_t BitOffset() const { return bitOffset_; }
  // 0x00, or 0xFF for an inverted line.
  uint8_t InvertByte() const { return invert_; }

 private:
  uint64_t rawBuffer_ = 0;
  uint32_t byteOffset_ = 0;
  uint32_t bitOffset_ = 0;
  uint8_t invert_ = 0;
};

// Null when *status is negative on entry.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputDigitalLineScaler(uint64_t rawBuffer, uint32_t byteOffset,
                                                                  uint32_t bitOffset, uint8_t invert,
                                                                  int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
