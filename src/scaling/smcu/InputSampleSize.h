#pragma once

#include <cstdint>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tScalerInput.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The sample size of a scaler that delivers its input's samples: the
// input's own, 0 without an input.
inline uint32_t InputSampleSize(const nKXMSRL100::tScalerInput& input, uint32_t format,
                                int32_t* status) {
  if (nKXMSRL100::StatusFailed(status) || input.get() == nullptr) return 0;
  return input.get()->GetSampleSize(format, status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
