/*
 * Combines two inputs sample by sample with the operation given as template argument. For doubles
 * the left samples are written to the output and the right ones to a block-sized buffer, and the
 * result then replaces the left sample.
 */
#include "scaling/smcu/tTwoOperandScaler.h"

#include <array>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/InputBlocks.h"
#include "scaling/msrl/SampleAccess.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

template <typename TOperation>
bool tTwoOperandScaler<TOperation>::IsFormatSupported(uint32_t format, int32_t* status) {
  // The left input alone decides, since in formats other than double its samples are the result.
  return inputs().first().IsFormatSupported(format, status);
}

template <typename TOperation>
void tTwoOperandScaler<TOperation>::Scale(void* output, uint32_t stride,
                                          const uint8_t* const* rawBuffers, const uint32_t* widths,
                                          uint64_t first, uint64_t count, uint32_t format,
                                          int32_t* status) {
  const tScalerInput& left = inputs().first();
  if (format != kFormatDouble) {
    left.Scale(output, stride, rawBuffers, widths, first, count, format, status);
    return;
  }
  const TOperation operation{};
  std::array<double, kBlockSamples> right{};
  // The operand order matters for std::minus: left 5 and right 2 store 3.
  ScaleInBlocks(left, kFormatDouble, inputs().second(), kFormatDouble, right.data(), sizeof(double), output,
                stride, rawBuffers, widths, first, count, status, [&](uint8_t* out, uint32_t n) {
                  for (uint32_t k = 0; k < n; ++k) {
                    uint8_t* at = SampleAt(out, stride, k);
                    StoreSample<double>(at, operation(LoadSample<double>(at), right[k]));
                  }
                });
}

// The member bodies live in this source file, so another operation needs its own instantiation
// here and an extern declaration in the header.
template class tTwoOperandScaler<std::plus<double>>;
template class tTwoOperandScaler<std::minus<double>>;

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
