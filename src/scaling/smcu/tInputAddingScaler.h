#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/tTwoOperandScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Add": left + right, on doubles. In any other format the left input's
// samples pass unchanged.
class tInputAddingScaler : public tTwoOperandScaler<std::plus<double>> {
 public:
  tInputAddingScaler() : tTwoOperandScaler("Add") {}
};

inline std::unique_ptr<nKXMSRL100::iScaler> CreateInputAddingScaler(
    std::unique_ptr<nKXMSRL100::iScaler> left, std::unique_ptr<nKXMSRL100::iScaler> right, int32_t* status) {
  return CreateTwoOperandScaler<tInputAddingScaler>(std::move(left), std::move(right), status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
