/*
 * Adds two inputs sample by sample as doubles. Scale lets the left input fill the caller's output,
 * collects the right input in a local buffer of one block, and adds that buffer onto the output
 * block by block. In other formats the right input is not read at all. SetInputs takes ownership
 * of both inputs.
 */
#include "scaling/smcu/tInputAddingScaler.h"

#include <array>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/InputBlocks.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputAddingScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  // Both calls run before their results are combined: inside a single || expression, a true left
  // result would skip the right call and leave its bytes unmarked.
  const bool left = left_.MarkStreamData(rawBuffer, mask, status);
  const bool right = right_.MarkStreamData(rawBuffer, mask, status);
  return left || right;
}

bool tInputAddingScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  // The left input alone decides; in the formats that pass through, it is the only one read.
  return left_.IsFormatSupported(format, status);
}

void tInputAddingScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                               const uint32_t* widths, uint64_t first, uint64_t count,
                               uint32_t format, int32_t* status) {
  if (format != kFormatDouble) {
    left_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
    return;
  }
  std::array<double, kBlockSamples> right{};
  ScaleInBlocks(left_, kFormatDouble, right_, kFormatDouble, right.data(), sizeof(double), output,
                stride, rawBuffers, widths, first, count, status, [&](uint8_t* out, uint32_t n) {
                  for (uint32_t k = 0; k < n; ++k) {
                    uint8_t* at = SampleAt(out, stride, k);
                    // The right samples lie packed from index 0 in each block, while output slots
                    // are stride bytes apart. A slot holding 1.5 with right[k] = 2.0 ends as 3.5.
                    StoreSample<double>(at, LoadSample<double>(at) + right[k]);
                  }
                });
}

void tInputAddingScaler::SetInputs(std::unique_ptr<iScaler> left, std::unique_ptr<iScaler> right,
                                   int32_t* status) {
  left_.Attach(std::move(left), status);
  right_.Attach(std::move(right), status);
}

void tInputAddingScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t left = writer.WriteInput(left_.get(), status);
  const uint32_t right = writer.WriteInput(right_.get(), status);
  writer.WriteString("Scale_Type", "Add", status);
  writer.WriteUInt32("Add_Left_Operand_Input_Source", left, status);
  writer.WriteUInt32("Add_Right_Operand_Input_Source", right, status);
}

std::unique_ptr<iScaler> CreateInputAddingScaler(std::unique_ptr<iScaler> left,
                                                 std::unique_ptr<iScaler> right, int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputAddingScaler>();
  scaler->SetInputs(std::move(left), std::move(right), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
