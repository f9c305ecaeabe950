#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/iScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Builds a piecewise scaler of type Scaler from its range starts,
// coefficient rows and input; null when *status is negative on entry.
// Both piecewise scalers take the same three parameters in the same order.
template <typename Scaler>
std::unique_ptr<nKXMSRL100::iScaler> CreatePieceWiseScaler(
    std::vector<double> rangeStarts, std::vector<std::vector<double>> coefficientRows,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status) {
  if (nKXMSRL100::StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<Scaler>();
  scaler->SetRangeStarts(std::move(rangeStarts), status);
  scaler->SetCoefficients(std::move(coefficientRows), status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
