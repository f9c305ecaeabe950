#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/tRawBufferScaler.h"
#include "scaling/msrl/tReferenceCountingScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A leaf that reads digital line states, one byte per sample, from raw
// buffer records.
class tDigitalRawBufferScaler : public nKXMSRL100::tRawBufferScaler<unsigned char>,
                                public nKXMSRL100::tReferenceCountingScaler {
 public:
  // One byte in the line-state format; the other formats have no size.
  uint32_t GetSampleSize(uint32_t format, int32_t*) override {
    return format == nKXMSRL100::kFormatLineState ? 1 : 0;
  }

 protected:
  tDigitalRawBufferScaler() = default;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
