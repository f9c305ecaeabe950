#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tReferenceCountingScaler.h"

namespace nKXMSRL100 {

// A scaler whose samples are analog values: its sample sizes are those of
// the numeric formats.
class tAnalogScaler : public tReferenceCountingScaler {
 public:
  // 8 for double and 64-bit, 4 for 32-bit, 2 for 16-bit formats, else 0.
  static uint32_t AnalogSampleSize(uint32_t format) {
    switch (format) {
      case kFormatDouble:
      case kFormatInt64: return 8;
      case kFormatInt32:
      case kFormatUInt32: return 4;
      case kFormatInt16:
      case kFormatInt16Alt: return 2;
      default: return 0;
    }
  }

  uint32_t GetSampleSize(uint32_t format, int32_t* status) override {
    if (StatusFailed(status)) return 0;
    return AnalogSampleSize(format);
  }

 protected:
  tAnalogScaler() = default;
};

}  // namespace nKXMSRL100
