#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The ranges of a piecewise calibration curve: where each range starts and
// one row of numbers per range, laid out as the curve's scaler reads them.
// Starts and rows are set apart and their counts need not agree.
class tPieceWiseRanges {
 public:
  void SetStarts(std::vector<double> starts, int32_t* status) {
    if (!nKXMSRL100::StatusFailed(status)) starts_ = std::move(starts);
  }
  void SetRows(std::vector<std::vector<double>> rows, int32_t* status) {
    if (!nKXMSRL100::StatusFailed(status)) rows_ = std::move(rows);
  }

  const std::vector<double>& starts() const { return starts_; }
  const std::vector<std::vector<double>>& rows() const { return rows_; }

  // The last range whose start is at or below v; range 0 when v is below
  // them all, is NaN, or there are no starts. It may have no row.
  size_t RangeOf(double v) const {
    size_t j = starts_.empty() ? 0 : starts_.size() - 1;
    while (j > 0 && !(starts_[j] <= v)) --j;
    return j;
  }

 private:
  std::vector<double> starts_;
  std::vector<std::vector<double>> rows_;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
