#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tTwoInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "CounterAdding": first + second, added as T: 32-bit unsigned addition
// that wraps around for unsigned int, double addition for double. The
// samples themselves are doubles or 32-bit counts, as the format asks; a
// sum stored as a 32-bit count wraps around as well.
template <typename T>
class tInputCounterAddingScaler : public tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler> {
 public:
  tInputCounterAddingScaler() : tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler>("CounterAdding") {}

  // Formats 2 and 7, when both inputs deliver them.
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  // Any other format sets ZRF_ERR_SCALER_29999.
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetElementType(uint32_t rawType, int32_t* status) { SetParameter(elementType_, rawType, status); }

 private:
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  uint32_t elementType_ = 0;
};

extern template class tInputCounterAddingScaler<unsigned int>;
extern template class tInputCounterAddingScaler<double>;

// Element raw type code ZRF_ERR_BAD_POSITION (uint32) gives the unsigned int instance, 9
// (double) the double one; other codes give no scaler.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputCounterAddingScaler(
    uint32_t elementType, std::unique_ptr<nKXMSRL100::iScaler> first,
    std::unique_ptr<nKXMSRL100::iScaler> second, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
