/*
 * Removes the effect of a parallel leakage path from resistances that the input has measured. The
 * input writes to the output buffer first, and only doubles are then corrected in place. Questions
 * about formats and sample sizes go to the input, because its samples keep their type and size.
 */
#include "scaling/smcu/tInputResistanceWithLeakageScaler.h"

#include <limits>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputResistanceWithLeakageScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                       int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tInputResistanceWithLeakageScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  // This test comes before the one for a missing input so that an earlier error is not replaced by
  // a new code.
  if (StatusFailed(status)) return false;
  if (input_.get() == nullptr) {
    SetStatus(status, kStatusNoInputToAsk);
    return false;
  }
  return input_.IsFormatSupported(format, status);
}

uint32_t tInputResistanceWithLeakageScaler::GetSampleSize(uint32_t format, int32_t* status) {
  return input_.GetSampleSize(format, status);
}

void tInputResistanceWithLeakageScaler::Scale(void* output, uint32_t stride,
                                              const uint8_t* const* rawBuffers,
                                              const uint32_t* widths, uint64_t first,
                                              uint64_t count, uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  const double leak = leakage_;
  TransformDoubles(output, stride, count, [leak](double r) {
    // The parallel rule 1/r = 1/R + 1/leak solved for R gives leak * r / (leak - r): with leak =
    // 1000 and r = 500, R is 1000 * 500 / 500 = 1000. At r = leak the divisor would be 0 and above
    // it R would turn negative, so both cases give the largest double. With a leakage of 0 that
    // holds for every reading of 0 or more.
    return r >= leak ? std::numeric_limits<double>::max() : leak * r / (leak - r);
  });
}

void tInputResistanceWithLeakageScaler::SetLeakageResistance(double resistance, int32_t* status) {
  // The value is not range-checked; Scale copies it once per call.
  if (!StatusFailed(status)) leakage_ = resistance;
}

void tInputResistanceWithLeakageScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tInputResistanceWithLeakageScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  // The source number returned here is stored with the properties below.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "Resistance", status);
  writer.WriteDouble("Resistance_Leakage", leakage_, status);
  writer.WriteUInt32("Resistance_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateInputResistanceWithLeakageScaler(double leakageResistance,
                                                                std::unique_ptr<iScaler> input,
                                                                int32_t* status) {
  // Null is returned only for a status that failed earlier, not for a failure while setting up.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputResistanceWithLeakageScaler>();
  scaler->SetLeakageResistance(leakageResistance, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
