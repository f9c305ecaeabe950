#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "TEDSLinear": a transducer's linear calibration curve, on doubles, in one
// of four forms chosen by the map method: M v + B (0), M / (v + B) (1),
// M / v + B (2) or 1 / (M / v + B) (3). Any other map method sets
// kStatusUnknownMapMethod when doubles are scaled. In other formats the
// input's samples pass unchanged.
class tInputTEDSLinearScaler : public nKXMSRL100::tReferenceCountingScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // The input's sample size: its samples are the ones delivered.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetM(double m, int32_t* status);
  virtual void SetB(double b, int32_t* status);
  virtual void SetMapMethod(int32_t method, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double m_ = 1.0;
  double b_ = 0.0;
  int32_t method_ = 0;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputTEDSLinearScaler(
    double m, double b, int32_t mapMethod, std::unique_ptr<nKXMSRL100::iScaler> input,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
