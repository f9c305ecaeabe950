#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tPieceWiseRanges.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "PieceWisePolynomial": polynomial j at v, on doubles, j being the last
// range whose start is at or below v, or range 0 when v is below them all
// (or there are no ranges). A range without a coefficient row counts as an
// empty polynomial and gives 0.
class tInputPieceWisePolynomialScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetRangeStarts(std::vector<double> starts, int32_t* status);
  // Row i, constant term first, belongs to range i.
  virtual void SetCoefficients(std::vector<std::vector<double>> rows, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double Evaluate(double v) const;

  tPieceWiseRanges ranges_;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputPieceWisePolynomialScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
