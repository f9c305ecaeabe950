#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Table": linear interpolation between breakpoints x and output values y,
// on doubles. Values beyond either end give that end's output value. The
// table is ascending when its last breakpoint is above its first.
//
// Lists of unequal length are used over their common length; an empty list
// gives 0 for every sample.
class tInputTableScaler : public tOneInputAnalogScaler {
 public:
  tInputTableScaler() : tOneInputAnalogScaler("Table") {}

  void SetBreakpoints(std::vector<double> breakpoints, int32_t* status);
  void SetOutputValues(std::vector<double> values, int32_t* status);

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Lookup(double v) const;

  std::vector<double> x_;
  std::vector<double> y_;
  // Derived from the lists whenever one is set.
  size_t breakpointCount_ = 0;
  size_t valueCount_ = 0;
  double xFirst_ = 0.0;
  double xLast_ = 0.0;
  bool ascending_ = false;
};

// For an ordinary channel the breakpoints are the pre-scaled values and the
// output values the scaled ones; acquisition-device raw channels swap them.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputTableScaler(
    std::vector<double> breakpoints, std::vector<double> values,
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
