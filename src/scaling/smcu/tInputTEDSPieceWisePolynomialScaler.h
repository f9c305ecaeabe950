#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"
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
class tInputTEDSPieceWisePolynomialScaler : public nKXMSRL100::tReferenceCountingScaler,
                                            public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // The input's sample size: its samples are the ones delivered.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetRangeStarts(std::vector<double> starts, int32_t* status);
  // Row i belongs to range i and holds its pairs one after the other:
  // coefficient 0, exponent 0, coefficient 1, exponent 1, ... An odd last
  // element has no exponent and is not used.
  virtual void SetCoefficients(std::vector<std::vector<double>> rows, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double Evaluate(double v) const;

  tPieceWiseRanges ranges_;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputTEDSPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
