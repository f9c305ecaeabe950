#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Conversions of samples to integers that are defined for every double:
// a plain cast is undefined outside the target's range.

// Truncates toward zero; values beyond the int32 range give its ends, NaN
// gives 0.
inline int32_t TruncateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Truncates toward zero and keeps the value modulo 2^32, as a 32-bit
// counter does; NaN and infinities give 0.
inline uint32_t WrapToUInt32(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
