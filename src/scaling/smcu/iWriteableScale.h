#pragma once

#include <cstdint>

#include "scaling/smcu/iScaleWriter.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A scaler that can describe itself as the scale properties it is built
// from. It hands its inputs to the writer first, in the order of its input
// sources, and then writes "Scale_Type" and its parameters, so that a
// writer can number each scale after the scales it reads.
class iWriteableScale {
 public:
  virtual void WriteScale(iScaleWriter& writer, int32_t* status) const = 0;

 protected:
  iWriteableScale() = default;
  ~iWriteableScale() = default;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
