#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tTwoInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Dividing": numerator / denominator of two 32-bit integer inputs, the
// numerator taken as TNumerator and the denominator as TDenominator. It
// delivers doubles, or in format 7 the quotient truncated toward zero as a
// 32-bit integer. A zero denominator gives 0.
template <typename TNumerator, typename TDenominator>
class tInputDividingScaler : public tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler> {
 public:
  tInputDividingScaler()
      : tTwoInputScaler<nKXMSRL100::tReferenceCountingScaler>("Dividing", "Numerator", "Denominator") {}

  // Formats 2 and 7, when each input delivers its raw type's format.
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetNumeratorType(uint32_t rawType, int32_t* status) { SetParameter(numeratorType_, rawType, status); }
  void SetDenominatorType(uint32_t rawType, int32_t* status) {
    SetParameter(denominatorType_, rawType, status);
  }

 private:
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  uint32_t numeratorType_ = 0;
  uint32_t denominatorType_ = 0;
};

extern template class tInputDividingScaler<unsigned int, unsigned int>;
extern template class tInputDividingScaler<int, unsigned int>;

// The denominator must be uint32 (4); a uint32 numerator (4) gives the
// unsigned instance, an int32 numerator (5) the signed one. Other codes
// give no scaler.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputDividingScaler(
    uint32_t numeratorType, uint32_t denominatorType,
    std::unique_ptr<nKXMSRL100::iScaler> numerator,
    std::unique_ptr<nKXMSRL100::iScaler> denominator, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
