#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Polynomial": c[0] + c[1] v + c[2] v^2 + ..., on doubles; no coefficients
// give 0.
class tInputPolynomialScaler : public tOneInputAnalogScaler {
 public:
  tInputPolynomialScaler() : tOneInputAnalogScaler("Polynomial") {}

  // The constant term first.
  void SetCoefficients(std::vector<double> coefficients, int32_t* status) {
    SetParameter(coefficients_, std::move(coefficients), status);
  }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  std::vector<double> coefficients_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputPolynomialScaler(
    std::vector<double> coefficients, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
