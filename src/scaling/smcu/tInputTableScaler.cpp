/*
 * Replaces double samples by linear interpolation in a table. Scale has the input fill the output
 * buffer and then passes each double through Lookup. The setters cache the counts, the end
 * breakpoints and the table's direction, so Lookup relies on the lists being changed through them
 * alone. Breakpoints are expected in sorted order, rising or falling, but this is not checked.
 */
#include "scaling/smcu/tInputTableScaler.h"

#include <algorithm>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputTableScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputTableScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return input_.IsFormatSupported(format, status);
}

void tInputTableScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                              const uint32_t* widths, uint64_t first, uint64_t count,
                              uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  TransformDoubles(output, stride, count, [this](double v) { return Lookup(v); });
}

double tInputTableScaler::Lookup(double v) const {
  // The shorter list limits the table, so an index below n is valid in both. The zero test must
  // come before any use of n - 1, which would wrap around.
  const size_t n = std::min(breakpointCount_, valueCount_);
  if (n == 0) return 0.0;
  const std::vector<double>& x = x_;
  const std::vector<double>& y = y_;
  if (ascending_) {
    // Values at or below the first breakpoint end here, so in the loop the breakpoint before the
    // match is below v. The divisor is therefore above zero even when breakpoints repeat.
    if (v <= xFirst_) return y[0];
    if (v >= xLast_) return y[n - 1];
    // Finds the first breakpoint at or above v. With x = 0, 10 and y = 0, 100, a value of 2.5
    // gives 0 + 100 * 2.5 / 10 = 25.
    for (size_t i = 1; i < n; ++i)
      if (x[i] >= v) return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
  } else {
    // Tables with equal ends, including those with a single breakpoint, also take this branch; a
    // single breakpoint gives y[0] for any number.
    if (v >= xFirst_) return y[0];
    if (v <= xLast_) return y[n - 1];
    // Both differences are turned round to stay positive: x = 10, 0 and y = 0, 100 give 25 for
    // 7.5.
    for (size_t i = 1; i < n; ++i)
      if (x[i] <= v) return y[i - 1] + (y[i] - y[i - 1]) * (x[i - 1] - v) / (x[i - 1] - x[i]);
  }
  // Only reached when the breakpoints run past the output values (or the
  // value is not a number): the last output value is the nearest end.
  return y[n - 1];
}

void tInputTableScaler::SetBreakpoints(std::vector<double> breakpoints, int32_t* status) {
  if (StatusFailed(status)) return;
  // The cached values below are read from x_, so the list has to be moved in before they are
  // derived.
  x_ = std::move(breakpoints);
  breakpointCount_ = x_.size();
  xFirst_ = x_.empty() ? 0.0 : x_.front();
  xLast_ = x_.empty() ? 0.0 : x_.back();
  // Only the two ends decide the direction; the breakpoints between them are not examined.
  ascending_ = xLast_ > xFirst_;
}

void tInputTableScaler::SetOutputValues(std::vector<double> values, int32_t* status) {
  if (StatusFailed(status)) return;
  y_ = std::move(values);
  valueCount_ = y_.size();
}

void tInputTableScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputTableScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Table", status);
  // Both lists are written at full length, including entries that Lookup leaves out when the
  // lengths differ.
  writer.WriteDoubleArray("Table_Scaled_Values", y_, status);
  writer.WriteDoubleArray("Table_Pre_Scaled_Values", x_, status);
  writer.WriteUInt32("Table_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputTableScaler(std::vector<double> breakpoints,
                                                std::vector<double> values,
                                                std::unique_ptr<iScaler> input, int32_t* status) {
  // Null is returned only for a status that had already failed; errors from attaching the input
  // come back in the status beside a non-null scaler.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputTableScaler>();
  scaler->SetBreakpoints(std::move(breakpoints), status);
  scaler->SetOutputValues(std::move(values), status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
