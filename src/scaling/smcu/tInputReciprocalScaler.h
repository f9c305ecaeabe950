/*
 * Declares a scale whose whole configuration is a single input, so creating it and attaching that
 * input completes the setup. It answers for formats and sample sizes itself instead of passing
 * those questions on.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Reciprocal": 1 / v on doubles, except that values smaller in magnitude
// than 2^-52 pass unchanged. Delivers doubles and 32-bit counts.
class tInputReciprocalScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // Must agree with IsFormatSupported, since callers size their buffers for the formats accepted
  // there.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  // Ownership of the input passes to the scaler.
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  nKXMSRL100::tScalerInput input_;
};

// Gives null if status has already failed on entry; otherwise the scaler is returned even when
// attaching the input fails.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputReciprocalScaler(
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
