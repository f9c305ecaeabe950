#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/tTwoInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A scale of the form "left <operation> right" on doubles, TOperation
// giving the double result of (left, right). In any other format the left
// input's samples pass unchanged. Its properties are named after the scale
// type: "<type>_Left_Operand_Input_Source" and "..._Right_...".
template <typename TOperation>
class tTwoOperandScaler : public tTwoInputScaler<nKXMSRL100::tAnalogScaler> {
 public:
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

 protected:
  explicit tTwoOperandScaler(const char* scaleType)
      : tTwoInputScaler(scaleType, "Left_Operand", "Right_Operand") {}
};

extern template class tTwoOperandScaler<std::plus<double>>;
extern template class tTwoOperandScaler<std::minus<double>>;

// The creation function of a two-operand scale: TScaler with both inputs
// attached, or none while *status is negative.
template <typename TScaler>
std::unique_ptr<nKXMSRL100::iScaler> CreateTwoOperandScaler(
    std::unique_ptr<nKXMSRL100::iScaler> left, std::unique_ptr<nKXMSRL100::iScaler> right,
    int32_t* status) {
  if (nKXMSRL100::StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<TScaler>();
  scaler->SetInputs(std::move(left), std::move(right), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
