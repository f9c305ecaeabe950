/*
 * Evaluates, for each double of a block, the polynomial of the range it falls in. The range table
 * supplies both the index and the coefficient rows, and the same table is written out when the
 * scale describes itself.
 */
#include "scaling/smcu/tInputPieceWisePolynomialScaler.h"

#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CreatePieceWiseScaler.h"
#include "scaling/smcu/Polynomial.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tInputPieceWisePolynomialScaler::TransformValues(void* output, uint32_t stride, uint64_t count,
                                                      int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Evaluate(v); });
}

double tInputPieceWisePolynomialScaler::Evaluate(double v) const {
  const size_t j = ranges_.RangeOf(v);
  const std::vector<std::vector<double>>& rows = ranges_.rows();
  // There can be fewer rows than ranges, or none, so the index must be checked before rows[j] is
  // touched. With starts 0 and 10 but a single row, a sample of 12 selects j = 1 and yields 0.
  if (j >= rows.size()) return 0.0;
  return EvaluatePolynomial(rows[j].data(), rows[j].size(), v);
}

void tInputPieceWisePolynomialScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDoubleRows("PieceWisePolynomial_Coefficients", ranges_.rows(), status);
  writer.WriteDoubleArray("PieceWisePolynomial_Poly_Scale_Ranges", ranges_.starts(), status);
}

std::unique_ptr<iScaler> CreateInputPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<iScaler> input, int32_t* status) {
  return CreatePieceWiseScaler<tInputPieceWisePolynomialScaler>(
      std::move(rangeStarts), std::move(coefficientRows), std::move(input), status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
