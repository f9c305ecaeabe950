#pragma once

#include <cstdint>

#include "scaling/msrl/tReferenceCountingScaler.h"

namespace nKXMSRL100 {

// A scaler whose samples are analog values: its sample sizes are those of
// the numeric formats.
class tAnalogScaler : public tReferenceCountingScaler {
 public:
  // 8 for double and 64-bit, 4 for 32-bit, 2 for 16-bit formats, else 0.
  static uint32_t AnalogSampleSize(uint32_t format);

  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;

 protected:
  tAnalogScaler() = default;
};

}  // namespace nKXMSRL100
