#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scaling/smcu/tOneInputScaler.h"
#include "scaling/smcu/tPieceWiseRanges.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "PieceWisePolynomial": polynomial j at v, on doubles, j being the last
// range whose start is at or below v, or range 0 when v is below them all
// (or there are no ranges). A range without a coefficient row counts as an
// empty polynomial and gives 0.
class tInputPieceWisePolynomialScaler : public tOneInputAnalogScaler {
 public:
  tInputPieceWisePolynomialScaler() : tOneInputAnalogScaler("PieceWisePolynomial") {}

  void SetRangeStarts(std::vector<double> starts, int32_t* status) {
    ranges_.SetStarts(std::move(starts), status);
  }
  // Row i, constant term first, belongs to range i.
  void SetCoefficients(std::vector<std::vector<double>> rows, int32_t* status) {
    ranges_.SetRows(std::move(rows), status);
  }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Evaluate(double v) const;

  tPieceWiseRanges ranges_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
