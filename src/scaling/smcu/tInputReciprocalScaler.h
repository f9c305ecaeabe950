#pragma once

#include <cstdint>
#include <memory>

#include "scaling/smcu/tOneInputScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Reciprocal": 1 / v on doubles, except that values smaller in magnitude
// than 2^-52 pass unchanged. Delivers doubles and 32-bit counts.
class tInputReciprocalScaler : public tDoubleOrCountScaler {
 public:
  tInputReciprocalScaler() : tDoubleOrCountScaler("Reciprocal") {}

 private:
  void TransformValues(void* output, uint32_t stride, uint64_t count, int32_t* status) override;
};

// Gives null if status has already failed on entry; otherwise the scaler is returned even when
// attaching the input fails.
std::unique_ptr<nKXMSRL100::iScaler> CreateInputReciprocalScaler(
    std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
