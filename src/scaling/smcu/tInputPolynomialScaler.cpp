#include "scaling/smcu/tInputPolynomialScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/Polynomial.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputPolynomialScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputPolynomialScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

void tInputPolynomialScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                                   const uint32_t* widths, uint64_t first, uint64_t count,
                                   uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  TransformByPolynomial(output, stride, count, coefficients_.data(), coefficients_.size());
}

void tInputPolynomialScaler::SetCoefficients(std::vector<double> coefficients, int32_t* status) {
  if (!StatusFailed(status)) coefficients_ = std::move(coefficients);
}

void tInputPolynomialScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputPolynomialScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Polynomial", status);
  writer.WriteDoubleArray("Polynomial_Coefficients", coefficients_, status);
  writer.WriteUInt32("Polynomial_Input_Source", source, status);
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
