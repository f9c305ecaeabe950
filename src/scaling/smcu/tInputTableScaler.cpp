/*
 * Maps each double through a table by linear interpolation, for breakpoints that rise or fall. The
 * setters store the lists together with their lengths, end values and direction, so Lookup need
 * not work these out per sample. Either list may be set first, because Lookup takes the common
 * length itself.
 */
#include "scaling/smcu/tInputTableScaler.h"

#include <algorithm>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tInputTableScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Lookup(v); });
}

double tInputTableScaler::Lookup(double v) const {
  const size_t n = std::min(breakpointCount_, valueCount_);
  if (n == 0) return 0.0;
  const std::vector<double>& x = x_;
  const std::vector<double>& y = y_;
  if (ascending_) {
    if (v <= xFirst_) return y[0];
    if (v >= xLast_) return y[n - 1];
    // Earlier breakpoints were all below v, so x[i] - x[i - 1] is above 0 even when breakpoints
    // repeat. With x = {0, 10, 20}, y = {0, 100, 300} and v = 15, i stops at 2 and the result is
    // 100 + 200 * 5 / 10 = 200.
    for (size_t i = 1; i < n; ++i)
      if (x[i] >= v) return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
  } else {
    // A table with a single breakpoint, or with equal first and last ones, also comes this way.
    if (v >= xFirst_) return y[0];
    if (v <= xLast_) return y[n - 1];
    for (size_t i = 1; i < n; ++i)
      if (x[i] <= v) return y[i - 1] + (y[i] - y[i - 1]) * (x[i - 1] - v) / (x[i - 1] - x[i]);
  }
  // Only reached when the breakpoints run past the output values (or the
  // value is not a number): the last output value is the nearest end.
  return y[n - 1];
}

void tInputTableScaler::SetBreakpoints(std::vector<double> breakpoints, int32_t* status) {
  if (StatusFailed(status)) return;
  x_ = std::move(breakpoints);
  breakpointCount_ = x_.size();
  // Calling front() or back() on an empty vector is undefined, hence the 0 for both ends.
  xFirst_ = x_.empty() ? 0.0 : x_.front();
  xLast_ = x_.empty() ? 0.0 : x_.back();
  ascending_ = xLast_ > xFirst_;
}

void tInputTableScaler::SetOutputValues(std::vector<double> values, int32_t* status) {
  if (StatusFailed(status)) return;
  y_ = std::move(values);
  valueCount_ = y_.size();
}

void tInputTableScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDoubleArray("Table_Scaled_Values", y_, status);
  writer.WriteDoubleArray("Table_Pre_Scaled_Values", x_, status);
}

std::unique_ptr<iScaler> CreateInputTableScaler(std::vector<double> breakpoints,
                                                std::vector<double> values,
                                                std::unique_ptr<iScaler> input, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputTableScaler>();
  scaler->SetBreakpoints(std::move(breakpoints), status);
  scaler->SetOutputValues(std::move(values), status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
