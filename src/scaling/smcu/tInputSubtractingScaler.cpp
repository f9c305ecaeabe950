/*
 * Builds the left-minus-right scaler from two inputs it takes ownership of, through the shared
 * two-operand helper; argument order matters, since swapping the operands negates the difference.
 */
#include "scaling/smcu/tInputSubtractingScaler.h"

#include <utility>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

std::unique_ptr<iScaler> CreateInputSubtractingScaler(std::unique_ptr<iScaler> left,
                                                      std::unique_ptr<iScaler> right,
                                                      int32_t* status) {
  return CreateTwoOperandScaler<tInputSubtractingScaler>(std::move(left), std::move(right), status);
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
