#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Resistance": the resistance of a sensor measured in parallel with a
// leakage resistance Rleak, Rleak R / (Rleak - R), on doubles. A measured
// resistance at or above Rleak gives the largest finite double. In other
// formats the input's samples pass unchanged.
class tInputResistanceWithLeakageScaler : public nKXMSRL100::tReferenceCountingScaler,
                                          public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  // The input's answer; without an input false, with kStatusNoInputToAsk.
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  // The input's sample size: its samples are the ones delivered.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetLeakageResistance(double resistance, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

 private:
  double leakage_ = 0.0;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputResistanceWithLeakageScaler(
    double leakageResistance, std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
