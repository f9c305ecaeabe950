#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scaling/smcu/tOneInputScaler.h"
#include "scaling/smcu/tPieceWiseRanges.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "TEDSPieceWisePolynomial": a transducer's calibration curve in ranges,
// on doubles. Range j is the last whose start is at or below v (range 0
// when v is below them all); its output is the sum of c pow(v, p) over its
// (coefficient c, exponent p) pairs, 0 for a range without pairs.
//
// Without any coefficient rows the input's samples pass unchanged. A range
// beyond the last row uses the last row, so that ranges and rows of
// different counts never read past the rows.
class tInputTEDSPieceWisePolynomialScaler : public tInputSizedScaler {
 public:
  tInputTEDSPieceWisePolynomialScaler() : tInputSizedScaler("TEDSPieceWisePolynomial") {}

  void SetRangeStarts(std::vector<double> starts, int32_t* status) {
    ranges_.SetStarts(std::move(starts), status);
  }
  // Row i belongs to range i and holds its pairs one after the other:
  // coefficient 0, exponent 0, coefficient 1, exponent 1, ... An odd last
  // element has no exponent and is not used.
  void SetCoefficients(std::vector<std::vector<double>> rows, int32_t* status) {
    ranges_.SetRows(std::move(rows), status);
  }

  // A row count beyond 32 bits sets ZRF_ERR_TOO_LARGE and writes nothing.
  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Evaluate(double v) const;

  tPieceWiseRanges ranges_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputTEDSPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
