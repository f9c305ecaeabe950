/*
 * Lets the input fill the output buffer, then replaces each double in place with the value of the
 * polynomial chosen by the range it falls in. The range starts and coefficient rows live together
 * in one ranges object, which Evaluate consults for every sample. They are set separately, so
 * their lengths may differ and Evaluate has to allow for that.
 */
#include "scaling/smcu/tInputPieceWisePolynomialScaler.h"

#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CreatePieceWiseScaler.h"
#include "scaling/smcu/Polynomial.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputPieceWisePolynomialScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                     int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

// The input decides, because formats other than double are delivered exactly as the input wrote
// them.
bool tInputPieceWisePolynomialScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

void tInputPieceWisePolynomialScaler::Scale(void* output, uint32_t stride,
                                            const uint8_t* const* rawBuffers,
                                            const uint32_t* widths, uint64_t first, uint64_t count,
                                            uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  // A failed input may have left the buffer partly written, so nothing is transformed then.
  if (StatusFailed(status) || format != kFormatDouble) return;
  TransformDoubles(output, stride, count, [this](double v) { return Evaluate(v); });
}

// The polynomial is taken at v itself, not at its distance from the range start. With starts {0,
// 10} and the single row {1, 2}, v = 5 gives 1 + 2 * 5 = 11, v = -3 also uses row 0 and gives -5,
// and v = 12 falls in range 1, which has no row, and gives 0.
double tInputPieceWisePolynomialScaler::Evaluate(double v) const {
  const size_t j = ranges_.RangeOf(v);
  const std::vector<std::vector<double>>& rows = ranges_.rows();
  // This guards the index below; it also covers an empty table, where range 0 has no row either.
  if (j >= rows.size()) return 0.0;
  return EvaluatePolynomial(rows[j].data(), rows[j].size(), v);
}

void tInputPieceWisePolynomialScaler::SetRangeStarts(std::vector<double> starts, int32_t* status) {
  ranges_.SetStarts(std::move(starts), status);
}

void tInputPieceWisePolynomialScaler::SetCoefficients(std::vector<std::vector<double>> rows,
                                                      int32_t* status) {
  ranges_.SetRows(std::move(rows), status);
}

void tInputPieceWisePolynomialScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputPieceWisePolynomialScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // The input is written first because the number returned for it is stored as this scale's
  // source.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "PieceWisePolynomial", status);
  writer.WriteDoubleRows("PieceWisePolynomial_Coefficients", ranges_.rows(), status);
  writer.WriteDoubleArray("PieceWisePolynomial_Poly_Scale_Ranges", ranges_.starts(), status);
  writer.WriteUInt32("PieceWisePolynomial_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<iScaler> input, int32_t* status) {
  return CreatePieceWiseScaler<tInputPieceWisePolynomialScaler>(
      std::move(rangeStarts), std::move(coefficientRows), std::move(input), status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
