#pragma once

#include <cstdint>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/smcu/tOneInputScaler.h"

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

// The size of a sensor format's sample; any other format sets ZRF_ERR_SCALER_29997.
inline uint32_t SensorSampleSize(uint32_t format, int32_t* status) {
  if (nKXMSRL100::StatusFailed(status)) return 0;
  if (!IsSensorFormat(format)) {
    nKXMSRL100::SetStatus(status, nKXMSRL100::kStatusSampleSizeFormat);
    return 0;
  }
  return nKXMSRL100::tAnalogScaler::AnalogSampleSize(format);
}

// The frame of the one-input sensor scalers: the sensor formats, their
// sample sizes, and a Scale that refuses any other format with
// kStatusSampleSizeFormat
// before the input writes anything.
class tSensorScaler : public tOneInputCountingScaler {
 public:
  bool IsFormatSupported(uint32_t format, int32_t* status) override {
    return SensorFormatSupported(format, status);
  }

  uint32_t GetSampleSize(uint32_t format, int32_t* status) override {
    return SensorSampleSize(format, status);
  }

 protected:
  using tOneInputCountingScaler::tOneInputCountingScaler;

  bool AcceptsScaleFormat(uint32_t format, int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status)) return false;
    if (IsSensorFormat(format)) return true;
    nKXMSRL100::SetStatus(status, nKXMSRL100::kStatusSampleSizeFormat);
    return false;
  }
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
