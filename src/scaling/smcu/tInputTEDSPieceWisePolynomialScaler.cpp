/*
 * Evaluates a calibration curve made of separate power sums, one per range of the input value, and
 * writes its tables out as indexed keys. The range starts and the coefficient rows live together
 * in ranges_, which both the evaluation and the writing read. TransformValues calls Evaluate for
 * each sample, while WriteScale checks the row count before it lets the base class write.
 */
#include "scaling/smcu/tInputTEDSPieceWisePolynomialScaler.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CreatePieceWiseScaler.h"
#include "zarf_errors.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

const char kCoefficients[] = "TEDSPieceWisePolynomial_Coefficients";

bool FitsUInt32(size_t n) { return n <= std::numeric_limits<uint32_t>::max(); }

std::string Indexed(const std::string& name, size_t index) {
  return name + "[" + std::to_string(index) + "]";
}

}  // namespace

void tInputTEDSPieceWisePolynomialScaler::TransformValues(void* output, uint32_t stride, uint64_t count,
                                                          int32_t*) {
  // Evaluate needs at least one row: with none, rows.size() - 1 would wrap around to a huge index.
  if (ranges_.rows().empty()) return;
  TransformDoubles(output, stride, count, [this](double v) { return Evaluate(v); });
}

double tInputTEDSPieceWisePolynomialScaler::Evaluate(double v) const {
  const std::vector<std::vector<double>>& rows = ranges_.rows();
  size_t j = ranges_.RangeOf(v);
  if (j >= rows.size()) j = rows.size() - 1;
  const std::vector<double>& pairs = rows[j];
  double sum = 0.0;
  // Testing k + 1 skips an unpaired last element. The pairs {2, 0, 3, 1} at v = 4 give 2 * 1 + 3 *
  // 4 = 14.
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) sum += pairs[k] * std::pow(v, pairs[k + 1]);
  return sum;
}

void tInputTEDSPieceWisePolynomialScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // This has to come before the base class call, since WriteParameters narrows the row count to 32
  // bits without a check of its own.
  if (!FitsUInt32(ranges_.rows().size())) {
    SetStatus(status, ZRF_ERR_TOO_LARGE);
    return;
  }
  tInputSizedScaler::WriteScale(writer, status);
}

// The rows are written as arrays of pairs: a row count, per row a pair
// count, and both members of each pair under their own index.
void tInputTEDSPieceWisePolynomialScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  const std::vector<std::vector<double>>& rows = ranges_.rows();
  const std::string name = kCoefficients;
  writer.WriteUInt32(name + "_Size", static_cast<uint32_t>(rows.size()), status);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = Indexed(name, i);
    // Halving drops an odd last element just as Evaluate does, so 5 elements are written as 2
    // pairs.
    const size_t pairs = rows[i].size() / 2;
    if (!FitsUInt32(pairs)) {
      SetStatus(status, ZRF_ERR_TOO_LARGE);
      return;
    }
    writer.WriteUInt32(row + "_Size", static_cast<uint32_t>(pairs), status);
    for (size_t j = 0; j < pairs; ++j) {
      // In row 1, pair 0, the coefficient's key ends in "[1][0][0]" and the exponent's in
      // "[1][0][1]".
      const std::string pair = Indexed(row, j);
      writer.WriteDouble(Indexed(pair, 0), rows[i][2 * j], status);
      writer.WriteDouble(Indexed(pair, 1), rows[i][2 * j + 1], status);
    }
  }
  writer.WriteDoubleArray("TEDSPieceWisePolynomial_Poly_Scale_Ranges", ranges_.starts(), status);
}

std::unique_ptr<iScaler> CreateInputTEDSPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<iScaler> input, int32_t* status) {
  return CreatePieceWiseScaler<tInputTEDSPieceWisePolynomialScaler>(
      std::move(rangeStarts), std::move(coefficientRows), std::move(input), status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
