/*
 * Converts a measured gauge resistance into the output ratio of a bridge whose missing resistors
 * are supplied by calculation. Scale gives the shared sensor helper the input and a formula that
 * depends only on the nominal resistance. The result is the share r0 / (r + r0) of a two-resistor
 * divider less the one half of a balanced bridge, so it falls as the resistance rises. The nominal
 * resistance and the input have to be set before scaling.
 */
#include "scaling/smcu/tSoftwareQuarterBridgeCompletionScaler.h"

#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorFormats.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tSoftwareQuarterBridgeCompletionScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask,
                                                            int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tSoftwareQuarterBridgeCompletionScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return SensorFormatSupported(format, status);
}

uint32_t tSoftwareQuarterBridgeCompletionScaler::GetSampleSize(uint32_t format, int32_t* status) {
  return SensorSampleSize(format, status);
}

void tSoftwareQuarterBridgeCompletionScaler::Scale(void* output, uint32_t stride,
                                                   const uint8_t* const* rawBuffers,
                                                   const uint32_t* widths, uint64_t first,
                                                   uint64_t count, uint32_t format,
                                                   int32_t* status) {
  // A local copy lets the callback capture the value alone and not the scaler.
  const double r0 = r0_;
  // Negative resistances give 0.5, the same as r = 0 with a positive r0, so the curve has no jump
  // there. With r0 = 350, r = 350 gives 0, r = 351 gives 350 / 701 - 0.5, about -0.000713, and
  // very large values approach -0.5. NaN fails the comparison and carries through the formula.
  ScaleSensorSamples(input_, output, stride, rawBuffers, widths, first, count, format, status,
                     [r0](double r) { return r < 0.0 ? 0.5 : r0 / (r + r0) - 0.5; });
}

void tSoftwareQuarterBridgeCompletionScaler::SetNominalResistance(double r0, int32_t* status) {
  if (!StatusFailed(status)) r0_ = r0;
}

void tSoftwareQuarterBridgeCompletionScaler::SetInput(std::unique_ptr<iScaler> input,
                                                      int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tSoftwareQuarterBridgeCompletionScaler::WriteScale(iScaleWriter& writer,
                                                        int32_t* status) const {
  if (StatusFailed(status)) return;
  // The source number has to be fetched before the property that records it below.
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "SoftwareQuarterBridgeCompletion", status);
  writer.WriteDouble("SoftwareQuarterBridgeCompletion_Nominal_Resistance", r0_, status);
  writer.WriteUInt32("SoftwareQuarterBridgeCompletion_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateSoftwareQuarterBridgeCompletionScaler(double nominalResistance,
                                                                     std::unique_ptr<iScaler> input,
                                                                     int32_t* status) {
  // Null is returned only for a status that had failed on entry; the input passed in is then
  // released. Later failures leave a non-null scaler and a failed status.
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tSoftwareQuarterBridgeCompletionScaler>();
  scaler->SetNominalResistance(nominalResistance, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
