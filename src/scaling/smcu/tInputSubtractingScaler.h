/*
 * Declares a scaler that combines two input scalers and can also be written out through
 * iWriteableScale. Both inputs are held for the object's lifetime in left_ and right_, and their
 * order matters because the right one is subtracted.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Subtract": left - right, on doubles. In any other format the left input's
// samples pass unchanged.
class tInputSubtractingScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  // Takes both inputs by value, so the caller gives up ownership of each with the call.
  virtual void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> left,
                         std::unique_ptr<nKXMSRL100::iScaler> right, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  nKXMSRL100::tScalerInput left_;
  nKXMSRL100::tScalerInput right_;
};

// Callers receive the result as a plain iScaler and give up both inputs here as well.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputSubtractingScaler(
    std::unique_ptr<nKXMSRL100::iScaler> left, std::unique_ptr<nKXMSRL100::iScaler> right,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
