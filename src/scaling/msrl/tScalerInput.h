#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/iScaler.h"

namespace nKXMSRL100 {

// One input of a transforming scaler, which it owns: the input is
// destroyed with the scaler. Every call on a slot without an input is safe.
class tScalerInput {
 public:
  // Takes `input` over. With a negative status the input is destroyed
  // unused; a null input sets kStatusMissingInput.
  void Attach(std::unique_ptr<iScaler> input, int32_t* status);

  iScaler* get() const { return input_.get(); }

  // False without an input.
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) const;
  bool IsFormatSupported(uint32_t format, int32_t* status) const;
  // The input's sample size; 0 without an input.
  uint32_t GetSampleSize(uint32_t format, int32_t* status) const;

  // Without an input, sets kStatusMissingInput and writes nothing.
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) const;

 private:
  std::unique_ptr<iScaler> input_;
};

}  // namespace nKXMSRL100
