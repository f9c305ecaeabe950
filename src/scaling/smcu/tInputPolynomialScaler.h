/*
 * Combines a coefficient list with one input scaler to form a scale that can both convert samples
 * and write its own description. Coefficients and input are set independently and in either order,
 * but both should be in place before Scale is called.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Polynomial": c[0] + c[1] v + c[2] v^2 + ..., on doubles; no coefficients
// give 0.
class tInputPolynomialScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  // The constant term first.
  virtual void SetCoefficients(std::vector<double> coefficients, int32_t* status);
  // Takes ownership of the input, which the caller can no longer use through its own pointer.
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  // Empty until set, which makes the polynomial 0 for every double.
  std::vector<double> coefficients_;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputPolynomialScaler(
    std::vector<double> coefficients, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
