/*
 * Turns each double of a block into its reciprocal, except for values too close to zero, and
 * builds the scaler around its input.
 */
#include "scaling/smcu/tInputReciprocalScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// 2^-52: below it the reciprocal would overflow or mean nothing.
constexpr double kSmallest = 2.220446049250313e-16;

}  // namespace

void tInputReciprocalScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  // The test is on magnitude, so -4 gives -0.25, while 0 and 1e-20 stay as they are. NaN fails the
  // comparison and passes through too.
  TransformDoubles(output, stride, count,
                   [](double v) { return std::fabs(v) >= kSmallest ? 1.0 / v : v; });
}

std::unique_ptr<iScaler> CreateInputReciprocalScaler(std::unique_ptr<iScaler> input,
                                                     int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputReciprocalScaler>();
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
