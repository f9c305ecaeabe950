/*
 * Turns one bit per raw record into a byte holding 0 or 1. The setters store where the bit lies
 * and whether it is inverted, and the factory runs them before it hands the scaler out.
 * MarkStreamData and Scale split the bit offset in the same way, whole bytes going to the address
 * and the remainder to a shift, so the bit marked as used is the bit that gets read.
 */
#include "scaling/smcu/tInputDigitalLineScaler.h"

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// The digital formats the leaf answers for; only the line-state one writes.
constexpr uint32_t kDigitalFormats[] = {3, 4, 12, 17, kFormatLineState};

}  // namespace

bool tInputDigitalLineScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  if (StatusFailed(status) || rawBuffer != rawBuffer_ || mask == nullptr) return false;
  // The bit offset may run past the first byte: byte offset 2 with bit offset 11 marks bit 3 of
  // byte 3. The OR keeps bits already set in that byte, which neighbouring lines may share.
  mask[uint64_t(byteOffset_) + bitOffset_ / 8] |= static_cast<uint8_t>(1u << (bitOffset_ % 8));
  return true;
}

bool tInputDigitalLineScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  for (uint32_t f : kDigitalFormats) {
    if (f == format) return true;
  }
  return false;
}

void tInputDigitalLineScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                    const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
                                    int32_t* status) {
  if (StatusFailed(status) || format != kFormatLineState || count == 0) return;
  const uint32_t width = widths[rawBuffer_];
  const uint8_t* at = ElementAt(rawBuffers, widths, rawBuffer_, byteOffset_, first) + bitOffset_ / 8;
  const unsigned shift = bitOffset_ % 8;
  // The stored flag is 0x00 or 0xFF, so it is cut to its lowest bit. XOR with the full 0xFF would
  // turn a line bit of 1 into 0xFE instead of 0.
  const uint8_t invert = invert_ & 1;
  for (uint64_t k = 0; k < count; ++k, at += width) {
    *SampleAt(output, stride, k) = static_cast<uint8_t>(((*at >> shift) & 1) ^ invert);
  }
}

void tInputDigitalLineScaler::SetRawBufferIndex(uint64_t rawBuffer, int32_t* status) {
  if (!StatusFailed(status)) rawBuffer_ = rawBuffer;
}

void tInputDigitalLineScaler::SetByteOffset(uint32_t byteOffset, int32_t* status) {
  if (!StatusFailed(status)) byteOffset_ = byteOffset;
}

void tInputDigitalLineScaler::SetBitOffset(uint32_t bitOffset, int32_t* status) {
  if (!StatusFailed(status)) bitOffset_ = bitOffset;
}

void tInputDigitalLineScaler::SetInvert(uint8_t flag, int32_t* status) {
  if (!StatusFailed(status)) invert_ = flag != 0 ? 0xFF : 0x00;
}

void tInputDigitalLineScaler::WriteScale(iScaleWriter&, int32_t*) const {}

std::unique_ptr<iScaler> CreateInputDigitalLineScaler(uint64_t rawBuffer, uint32_t byteOffset, uint32_t bitOffset,
                                                      uint8_t invert, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputDigitalLineScaler>();
  scaler->SetRawBufferIndex(rawBuffer, status);
  scaler->SetByteOffset(byteOffset, status);
  scaler->SetBitOffset(bitOffset, status);
  scaler->SetInvert(invert, status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
