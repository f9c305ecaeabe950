#include "scaling/smcu/tInputPieceWisePolynomialScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/Polynomial.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputPieceWisePolynomialScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                     int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputPieceWisePolynomialScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

void tInputPieceWisePolynomialScaler::Scale(void* output, uint32_t stride,
                                            const uint8_t* const* rawBuffers,
                                            const uint32_t* widths, uint64_t first, uint64_t count,
                                            uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  TransformDoubles(output, stride, count, [this](double v) { return Evaluate(v); });
}

double tInputPieceWisePolynomialScaler::Evaluate(double v) const {
  size_t j = starts_.empty() ? 0 : starts_.size() - 1;
  while (j > 0 && !(starts_[j] <= v)) --j;
  if (j >= rows_.size()) return 0.0;
  return EvaluatePolynomial(rows_[j].data(), rows_[j].size(), v);
}

void tInputPieceWisePolynomialScaler::SetRangeStarts(std::vector<double> starts, int32_t* status) {
  if (!StatusFailed(status)) starts_ = std::move(starts);
}

void tInputPieceWisePolynomialScaler::SetCoefficients(std::vector<std::vector<double>> rows,
                                                      int32_t* status) {
  if (!StatusFailed(status)) rows_ = std::move(rows);
}

void tInputPieceWisePolynomialScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputPieceWisePolynomialScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "PieceWisePolynomial", status);
  writer.WriteDoubleRows("PieceWisePolynomial_Coefficients", rows_, status);
  writer.WriteDoubleArray("PieceWisePolynomial_Poly_Scale_Ranges", starts_, status);
  writer.WriteUInt32("PieceWisePolynomial_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<iScaler> input, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputPieceWisePolynomialScaler>();
  scaler->SetRangeStarts(std::move(rangeStarts), status);
  scaler->SetCoefficients(std::move(coefficientRows), status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
