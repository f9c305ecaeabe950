#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Raw type codes: the element type of raw values that a scale names.
constexpr uint32_t kRawUInt32 = 4;
constexpr uint32_t kRawInt32 = 5;
constexpr uint32_t kRawDouble = 9;

// The sample format in which an input delivers values of a raw type:
// uint32 as 7, int32 as 6, double as 2, any other type as none (0).
inline uint32_t RawTypeFormat(uint32_t rawType) {
  switch (rawType) {
    case kRawUInt32:
      return nKXMSRL100::kFormatUInt32;
    case kRawInt32:
      return nKXMSRL100::kFormatInt32;
    case kRawDouble:
      return nKXMSRL100::kFormatDouble;
    default:
      return nKXMSRL100::kFormatNone;
  }
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
