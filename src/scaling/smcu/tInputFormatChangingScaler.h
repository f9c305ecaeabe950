#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/iScaler.h"
#include "scaling/msrl/tDataTypeI24.h"
#include "scaling/smcu/iRawRecordReader.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tAnalogRawBufferScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Raw type codes of format-changing leaves: the element type of the raw
// value that a leaf reads.
constexpr uint32_t kRawTypeUInt8 = 0;
constexpr uint32_t kRawTypeInt8 = 1;
constexpr uint32_t kRawTypeUInt16 = 2;
constexpr uint32_t kRawTypeInt16 = 3;
constexpr uint32_t kRawTypeUInt32 = 4;
constexpr uint32_t kRawTypeInt32 = 5;
constexpr uint32_t kRawTypeUInt64 = 6;
constexpr uint32_t kRawTypeInt64 = 7;
constexpr uint32_t kRawTypeFloat = 8;
constexpr uint32_t kRawTypeDouble = 9;
constexpr uint32_t kRawTypeString = 10;
constexpr uint32_t kRawTypeInt24 = 12;

// A raw value wider than 16 bits asked for as a 16-bit sample, or the
// unsigned 64-bit leaf asked for a 16- or 32-bit sample.
constexpr int32_t kStatusFormatTooNarrow = -200789;

// The leaf that reads one raw value of type T per record of one raw buffer,
// at a fixed byte offset inside the record, and delivers it in a sample
// format: as a double, as a 16-, 32- or 64-bit integer where the type
// allows it. Multi-byte values are read least significant byte first, the
// 24-bit type most significant byte first.
//
// IsFormatSupported answers true exactly for the formats that Scale
// delivers. The caller gives raw buffer pointers and widths that cover the
// leaf's buffer and a record wide enough for its value (see
// ReadsInsideRecords).
template <typename T>
class tInputFormatChangingScaler : public tAnalogRawBufferScaler<T>,
                                   public iWriteableScale,
                                   public iRawRecordReader {
 public:
  explicit tInputFormatChangingScaler(uint32_t rawType) : rawType_(rawType) {}

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers, const uint32_t* widths,
             uint64_t first, uint64_t count, uint32_t format, int32_t* status) override;

  void SetRawBufferIndex(uint64_t rawBuffer, int32_t* status);
  void SetByteOffset(uint32_t byteOffset, int32_t* status);
  void SetSampleFormatBitmap(uint32_t bitmap, int32_t* status);

  // A leaf is described by its raw data index entry, not by properties.
  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

  uint32_t RawType() const { return rawType_; }
  uint64_t RawBufferIndex() const { return rawBuffer_; }
  uint32_t ByteOffset() const { return byteOffset_; }

  uint64_t ReadBuffer() const override { return rawBuffer_; }
  uint64_t ReadExtent() const override {
    return uint64_t(byteOffset_) + nKXMSRL100::tRawBufferScaler<T>::kElementSize;
  }

 private:
  // 0 when Scale delivers `format`, else the status it sets.
  static int32_t Refusal(uint32_t format);
  static void Deliver(uint8_t* at, T value, uint32_t format);

  uint64_t rawBuffer_ = 0;
  uint32_t byteOffset_ = 0;
  uint32_t rawType_;
  uint32_t formatBitmap_ = 0;
};

extern template class tInputFormatChangingScaler<unsigned char>;
extern template class tInputFormatChangingScaler<signed char>;
extern template class tInputFormatChangingScaler<unsigned short>;
extern template class tInputFormatChangingScaler<short>;
extern template class tInputFormatChangingScaler<unsigned int>;
extern template class tInputFormatChangingScaler<int>;
extern template class tInputFormatChangingScaler<unsigned long>;
extern template class tInputFormatChangingScaler<long>;
extern template class tInputFormatChangingScaler<float>;
extern template class tInputFormatChangingScaler<double>;
extern template class tInputFormatChangingScaler<nKXMSRL100::tDataTypeI24>;

// The leaf of a raw type code (kRawType...). Null when *status is negative
// on entry, and for the codes without a leaf (strings, 11, 13 and above).
std::unique_ptr<nKXMSRL100::iScaler> CreateInputFormatChangingScaler(uint32_t rawType, uint64_t rawBuffer,
                                                                     uint32_t byteOffset,
                                                                     uint32_t sampleFormatBitmap,
                                                                     int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
