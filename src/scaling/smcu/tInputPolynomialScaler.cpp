/*
 * Replaces each double of a block by the value of one polynomial at that point, with a single
 * coefficient vector serving both evaluation and the written description.
 */
#include "scaling/smcu/tInputPolynomialScaler.h"

#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/Polynomial.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tInputPolynomialScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  // The order is constant term first: coefficients 1, 2, 3 turn a sample of 2 into 1 + 4 + 12 =
  // 17. An empty vector passes length 0, and its pointer must then not be read.
  TransformByPolynomial(output, stride, count, coefficients_.data(), coefficients_.size());
}

void tInputPolynomialScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDoubleArray("Polynomial_Coefficients", coefficients_, status);
}

std::unique_ptr<iScaler> CreateInputPolynomialScaler(std::vector<double> coefficients,
                                                     std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputPolynomialScaler>();
  scaler->SetCoefficients(std::move(coefficients), status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
