/*
 * Combines the samples of two input scalers by adding or subtracting them as doubles, and writes
 * the scale out as properties. Scale has the left input fill the caller's output and the right
 * input fill a block buffer, then combines the two in place. Both inputs arrive together through
 * SetInputs and are held as one pair, which also serves the mask and the property writing.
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
bool tTwoOperandScaler<TOperation>::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                   int32_t* status) {
  return operands_.MarkStreamData(rawBuffer, mask, status);
}

template <typename TOperation>
bool tTwoOperandScaler<TOperation>::IsFormatSupported(uint32_t format, int32_t* status) {
  // The left input alone decides, because in a format other than double its samples are what Scale
  // delivers.
  return operands_.first().IsFormatSupported(format, status);
}

template <typename TOperation>
void tTwoOperandScaler<TOperation>::Scale(void* output, uint32_t stride,
                                          const uint8_t* const* rawBuffers, const uint32_t* widths,
                                          uint64_t first, uint64_t count, uint32_t format,
                                          int32_t* status) {
  const tScalerInput& left = operands_.first();
  // This returns before the right input is evaluated, since the operation is defined on doubles.
  if (format != kFormatDouble) {
    left.Scale(output, stride, rawBuffers, widths, first, count, format, status);
    return;
  }
  const TOperation operation{};
  // Holds one block of right samples, so the n passed to the lambda must not exceed kBlockSamples.
  std::array<double, kBlockSamples> right{};
  ScaleInBlocks(left, kFormatDouble, operands_.second(), kFormatDouble, right.data(),
                sizeof(double), output, stride, rawBuffers, widths, first, count, status,
                [&](uint8_t* out, uint32_t n) {
                  for (uint32_t k = 0; k < n; ++k) {
                    uint8_t* at = SampleAt(out, stride, k);
                    // The slot already holds the left sample and is overwritten with the result:
                    // left 5.0 and right 2.0 store 3.0 under std::minus. Swapping the arguments
                    // would change its sign.
                    StoreSample<double>(at, operation(LoadSample<double>(at), right[k]));
                  }
                });
}

template <typename TOperation>
void tTwoOperandScaler<TOperation>::SetInputs(std::unique_ptr<iScaler> left,
                                              std::unique_ptr<iScaler> right, int32_t* status) {
  operands_.Attach(std::move(left), std::move(right), status);
}

template <typename TOperation>
void tTwoOperandScaler<TOperation>::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // The inputs are written first because the two source properties below need the numbers they
  // were given.
  const tScalerInputPair::tSources sources = operands_.WriteInputs(writer, status);
  writer.WriteString("Scale_Type", scaleType_, status);
  writer.WriteUInt32(scaleType_ + "_Left_Operand_Input_Source", sources.first, status);
  writer.WriteUInt32(scaleType_ + "_Right_Operand_Input_Source", sources.second, status);
}

// The template bodies are visible in this source alone, so another operation needs its own
// instantiation here and a matching extern line in the header.
template class tTwoOperandScaler<std::plus<double>>;
template class tTwoOperandScaler<std::minus<double>>;

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
