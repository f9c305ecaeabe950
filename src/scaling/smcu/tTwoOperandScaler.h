#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tScalerInputPair.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A scale of the form "left <operation> right" on doubles, TOperation
// giving the double result of (left, right). In any other format the left
// input's samples pass unchanged. Its properties are named after the scale
// type: "<type>_Left_Operand_Input_Source" and "..._Right_...".
template <typename TOperation>
class tTwoOperandScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> left, std::unique_ptr<nKXMSRL100::iScaler> right,
                 int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 protected:
  explicit tTwoOperandScaler(const char* scaleType) : scaleType_(scaleType) {}

 private:
  std::string scaleType_;
  tScalerInputPair operands_;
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
