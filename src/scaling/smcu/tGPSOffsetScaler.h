#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "GPSOffset": subtracts one day (86400 s) from each time value in seconds,
// on doubles; 32-bit counts pass through. With the IRIG offset, 1.01 s are
// added and a value that reaches the end of the current year wraps to its
// start; the year then moves on with the next sample that does not wrap.
// That year is the scaler's only state, so the order of evaluation matters.
class tGPSOffsetScaler : public tDoubleOrCountScaler {
 public:
  // Starts in the given year; the factory uses the local clock's year.
  explicit tGPSOffsetScaler(uint32_t year);

  static uint32_t LocalYear();
  // 31622400 for a leap year, else 31536000.
  static uint32_t SecondsInYear(uint32_t year);

  void SetUseIRIGOffset(bool use, int32_t* status) { SetParameter(useIRIGOffset_, use, status); }

  uint32_t Year() const { return year_; }

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
  void WriteParameters(iScaleWriter& writer, int32_t* status) const override;

  double Offset(double v);

  bool useIRIGOffset_ = false;
  uint32_t year_;
  uint32_t secondsInYear_;
  bool yearWrapPending_ = false;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateGPSOffsetScaler(
    bool useIRIGOffset, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
