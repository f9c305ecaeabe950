/*
 * Reads one element of type T from each raw buffer record and converts it to the requested sample
 * format. Refusal is the single table of which formats a T can deliver; IsFormatSupported and
 * Scale both consult it, and Deliver relies on it by treating its last branch as the one format
 * left over. Scale walks the records by the buffer's width and hands each element to Deliver. The
 * factory maps a raw type code to the instance for T.
 */
#include "scaling/smcu/tInputFormatChangingScaler.h"

#include <type_traits>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/StreamDataMaskByte.h"
#include "scaling/smcu/NumericConversion.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

template <typename T>
constexpr bool kIsUInt64 = std::is_same_v<T, unsigned long>;
// Types that fit a 16-bit sample.
template <typename T>
constexpr bool kIsNarrow = std::is_integral_v<T> && sizeof(T) <= 2;

}  // namespace

template <typename T>
int32_t tInputFormatChangingScaler<T>::Refusal(uint32_t format) {
  // Returns 0 when T can be delivered in the format, otherwise the status that Scale reports.
  // Unsigned 64-bit values go out as 64-bit samples only, and 16-bit samples are open only to
  // integers of at most two bytes. A format added here needs its own branch in Deliver, or it
  // would be stored as 32 bits.
  switch (format) {
    case kFormatDouble: return kIsUInt64<T> ? kStatusUnsupportedFormat : 0;
    case kFormatInt16:
    case kFormatInt16Alt: return kIsNarrow<T> ? 0 : kStatusFormatTooNarrow;
    case kFormatInt32:
    case kFormatUInt32: return kIsUInt64<T> ? kStatusFormatTooNarrow : 0;
    case kFormatInt64: return kIsUInt64<T> ? 0 : kStatusUnsupportedFormat;
    default: return kStatusUnsupportedFormat;
  }
}

template <typename T>
void tInputFormatChangingScaler<T>::Deliver(uint8_t* at, T value, uint32_t format) {
  if constexpr (std::is_same_v<T, tDataTypeI24>) {
    if (format == kFormatDouble) {
      StoreSample<double>(at, value.value);
    } else if (format == kFormatInt32) {
      StoreSample<int32_t>(at, value.value);
    } else {
      // The sign extension is cut off again, so the sample holds just the 24 raw bits: -1 becomes
      // 16777215 here, but stays -1 as a signed 32-bit sample.
      StoreSample<uint32_t>(at, static_cast<uint32_t>(value.value) & 0xFFFFFFu);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (format == kFormatDouble) {
      StoreSample<double>(at, value);
    } else if (format == kFormatInt32) {
      StoreSample<int32_t>(at, TruncateToInt32(value));
    } else {
      // Truncated to 64 bits, of which the low 32 are kept.
      StoreSample<uint32_t>(at, WrapToUInt32(value));
    }
  } else if constexpr (kIsUInt64<T>) {
    // No test of the format is needed, since Refusal leaves this type a single one.
    StoreSample<uint64_t>(at, value);
  } else {
    // Conversion to an unsigned type of the sample's width sign-extends
    // signed values and zero-extends unsigned ones.
    if (format == kFormatDouble) {
      // A signed 64-bit value beyond 2^53 is rounded: 9007199254740993 becomes 9007199254740992.
      StoreSample<double>(at, static_cast<double>(value));
    } else if (format == kFormatInt16 || format == kFormatInt16Alt) {
      // A signed char of -1 is stored as 0xFFFF, an unsigned char of 255 as 0x00FF.
      StoreSample<uint16_t>(at, static_cast<uint16_t>(value));
    } else {
      // A signed 64-bit value keeps only its low 32 bits, so 4294967297 is delivered as 1.
      StoreSample<uint32_t>(at, static_cast<uint32_t>(value));
    }
  }
}

template <typename T>
bool tInputFormatChangingScaler<T>::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  if (StatusFailed(status) || rawBuffer != rawBuffer_ || mask == nullptr) return false;
  // The mask is indexed by byte within the record. One byte is set, at the element's start, and it
  // replaces what was there.
  mask[byteOffset_] = StreamDataMaskByte(formatBitmap_);
  return true;
}

template <typename T>
bool tInputFormatChangingScaler<T>::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return Refusal(format) == 0;
}

template <typename T>
void tInputFormatChangingScaler<T>::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                          const uint32_t* widths, uint64_t first, uint64_t count,
                                          uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return;
  if (const int32_t refusal = Refusal(format)) {
    SetStatus(status, refusal);
    return;
  }
  // Returns before widths and the buffer pointers are touched, so an empty request does not depend
  // on them.
  if (count == 0) return;
  const uint32_t width = widths[rawBuffer_];
  const uint8_t* at = this->ElementAt(rawBuffers, widths, rawBuffer_, byteOffset_, first);
  constexpr uint32_t kSize = tRawBufferScaler<T>::kElementSize;
  // The width test means that the record holds this element and nothing else, so consecutive
  // elements are kSize bytes apart.
  if (format == kFormatDouble && stride == sizeof(double) && width == kSize) {
    // Adjacent values into adjacent doubles, the usual case: a loop with
    // constant steps that the compiler can vectorise.
    uint8_t* out = static_cast<uint8_t*>(output);
    for (uint64_t k = 0; k < count; ++k) {
      // The format is passed as a constant, which lets the branches in Deliver be resolved outside
      // the loop.
      Deliver(out + k * sizeof(double), this->ReadElement(at + k * kSize), kFormatDouble);
    }
    return;
  }
  // Input and output advance independently: by the full record width on one side, by stride on the
  // other.
  for (uint64_t k = 0; k < count; ++k, at += width) {
    Deliver(SampleAt(output, stride, k), this->ReadElement(at), format);
  }
}

template <typename T>
void tInputFormatChangingScaler<T>::SetRawBufferIndex(uint64_t rawBuffer, int32_t* status) {
  if (!StatusFailed(status)) rawBuffer_ = rawBuffer;
}

template <typename T>
void tInputFormatChangingScaler<T>::SetByteOffset(uint32_t byteOffset, int32_t* status) {
  if (!StatusFailed(status)) byteOffset_ = byteOffset;
}

template <typename T>
void tInputFormatChangingScaler<T>::SetSampleFormatBitmap(uint32_t bitmap, int32_t* status) {
  if (!StatusFailed(status)) formatBitmap_ = bitmap;
}

template <typename T>
void tInputFormatChangingScaler<T>::WriteScale(iScaleWriter&, int32_t*) const {}

// The templates are defined in this source file, so each type that the factory can choose is
// instantiated here.
template class tInputFormatChangingScaler<unsigned char>;
template class tInputFormatChangingScaler<signed char>;
template class tInputFormatChangingScaler<unsigned short>;
template class tInputFormatChangingScaler<short>;
template class tInputFormatChangingScaler<unsigned int>;
template class tInputFormatChangingScaler<int>;
template class tInputFormatChangingScaler<unsigned long>;
template class tInputFormatChangingScaler<long>;
template class tInputFormatChangingScaler<float>;
template class tInputFormatChangingScaler<double>;
template class tInputFormatChangingScaler<tDataTypeI24>;

namespace {

template <typename T>
std::unique_ptr<iScaler> Make(uint32_t rawType, uint64_t rawBuffer, uint32_t byteOffset, uint32_t bitmap,
                              int32_t* status) {
  auto scaler = std::make_unique<tInputFormatChangingScaler<T>>(rawType);
  scaler->SetRawBufferIndex(rawBuffer, status);
  scaler->SetByteOffset(byteOffset, status);
  scaler->SetSampleFormatBitmap(bitmap, status);
  return scaler;
}

}  // namespace

std::unique_ptr<iScaler> CreateInputFormatChangingScaler(uint32_t rawType, uint64_t rawBuffer,
                                                         uint32_t byteOffset, uint32_t sampleFormatBitmap,
                                                         int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  // The argument's value is ignored; its type alone selects the instance.
  const auto make = [&](auto element) {
    return Make<decltype(element)>(rawType, rawBuffer, byteOffset, sampleFormatBitmap, status);
  };
  switch (rawType) {
    case kRawTypeUInt8: return make((unsigned char)0);
    case kRawTypeInt8: return make((signed char)0);
    case kRawTypeUInt16: return make((unsigned short)0);
    case kRawTypeInt16: return make((short)0);
    case kRawTypeUInt32: return make(0u);
    case kRawTypeInt32: return make(0);
    // The 64-bit codes map to unsigned long and long, which takes a platform where long has 64
    // bits. kIsUInt64 tests for exactly unsigned long, so the two must change together.
    case kRawTypeUInt64: return make(0ul);
    case kRawTypeInt64: return make(0l);
    case kRawTypeFloat: return make(0.0f);
    case kRawTypeDouble: return make(0.0);
    case kRawTypeInt24: return make(tDataTypeI24{0});
    // An unknown code gives null and leaves *status unchanged.
    default: return nullptr;
  }
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
