/*
 * Declares a scaler that owns one input and adjusts its doubles by a slope and an intercept. The
 * setters configure it and the input must be attached before samples are requested, which the
 * factory does in one call.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Linear": slope * v + y intercept, on doubles.
class tInputLinearScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  // All three setters take the caller's status; the two for numbers keep the old value when it
  // already reports a failure.
  virtual void SetSlope(double slope, int32_t* status);
  virtual void SetYIntercept(double yIntercept, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  // Together with the zero intercept this default leaves doubles numerically unchanged until the
  // setters run.
  double slope_ = 1.0;
  double yIntercept_ = 0.0;
  // Receives ownership of the scaler passed to SetInput; marking, format queries and sample reads
  // all go through it.
  nKXMSRL100::tScalerInput input_;
};

// Null when *status is negative on entry.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputLinearScaler(
    double slope, double yIntercept, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
