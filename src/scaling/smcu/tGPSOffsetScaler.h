#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "GPSOffset": subtracts one day (86400 s) from each time value in seconds,
// on doubles; 32-bit counts pass through. With the IRIG offset, 1.01 s are
// added and a value that reaches the end of the current year wraps to its
// start; the year then moves on with the next sample that does not wrap.
// That year is the scaler's only state, so the order of evaluation matters.
class tGPSOffsetScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  // Starts in the given year; the factory uses the local clock's year.
  explicit tGPSOffsetScaler(uint32_t year);

  static uint32_t LocalYear();
  // 31622400 for a leap year, else 31536000.
  static uint32_t SecondsInYear(uint32_t year);

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetUseIRIGOffset(bool use, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

  uint32_t Year() const { return year_; }

 private:
  double Offset(double v);

  bool useIRIGOffset_ = false;
  uint32_t year_;
  uint32_t secondsInYear_;
  bool yearWrapPending_ = false;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateGPSOffsetScaler(
    bool useIRIGOffset, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
