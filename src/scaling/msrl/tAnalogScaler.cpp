/*
 * Maps numeric sample formats to byte sizes through a static switch, which the virtual query
 * consults only while the status is good.
 */
#include "scaling/msrl/tAnalogScaler.h"

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nKXMSRL100 {

uint32_t tAnalogScaler::AnalogSampleSize(uint32_t format) {
  switch (format) {
    case kFormatDouble:
    case kFormatInt64:
      return 8;
    case kFormatInt32:
    case kFormatUInt32:
      return 4;
    case kFormatInt16:
    case kFormatInt16Alt:
      return 2;
    // Line states and kFormatNone end here too.
    default:
      return 0;
  }
}

uint32_t tAnalogScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  return AnalogSampleSize(format);
}

}  // namespace nKXMSRL100
