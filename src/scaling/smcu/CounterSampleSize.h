#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Sample sizes of the scalers that deliver doubles or 32-bit counts: 8 and
// 4, else 0.
inline uint32_t DoubleOrUInt32SampleSize(uint32_t format) {
  if (format == nKXMSRL100::kFormatDouble) return 8;
  if (format == nKXMSRL100::kFormatUInt32) return 4;
  return 0;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
