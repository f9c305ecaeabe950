#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The formats of the one-input sensor scalers (RTD, thermistor,
// thermocouple, strain, quarter-bridge completion): doubles, which they
// convert, and the integer formats 5, 6, 7 and 11, in which the input's
// samples pass unchanged.
inline bool IsSensorFormat(uint32_t format) {
  switch (format) {
    case nKXMSRL100::kFormatDouble:
    case nKXMSRL100::kFormatInt16:
    case nKXMSRL100::kFormatInt32:
    case nKXMSRL100::kFormatUInt32:
    case nKXMSRL100::kFormatInt16Alt:
      return true;
    default:
      return false;
  }
}

inline bool SensorFormatSupported(uint32_t format, int32_t* status) {
  return !nKXMSRL100::StatusFailed(status) && IsSensorFormat(format);
}

// The size of a sensor format's sample; any other format sets -29997.
inline uint32_t SensorSampleSize(uint32_t format, int32_t* status) {
  if (nKXMSRL100::StatusFailed(status)) return 0;
  if (!IsSensorFormat(format)) {
    nKXMSRL100::SetStatus(status, nKXMSRL100::kStatusSampleSizeFormat);
    return 0;
  }
  return nKXMSRL100::tAnalogScaler::AnalogSampleSize(format);
}

// Scale of a one-input sensor scaler: the input writes the samples, and on
// doubles each one is replaced by convert(v). A format outside the sensor
// formats sets -29997 and writes nothing.
template <typename Convert>
void ScaleSensorSamples(const nKXMSRL100::tScalerInput& input, void* output, uint32_t stride,
                        const uint8_t* const* rawBuffers, const uint32_t* widths, uint64_t first,
                        uint64_t count, uint32_t format, int32_t* status, Convert convert) {
  if (nKXMSRL100::StatusFailed(status)) return;
  if (!IsSensorFormat(format)) {
    nKXMSRL100::SetStatus(status, nKXMSRL100::kStatusSampleSizeFormat);
    return;
  }
  input.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (nKXMSRL100::StatusFailed(status) || format != nKXMSRL100::kFormatDouble) return;
  nKXMSRL100::TransformDoubles(output, stride, count, convert);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
