/*
 * Combines the strains of two or three gages into one result per sample, using a formula looked up
 * from the rosette type and the measurement type. Scale first checks that a formula exists and has
 * the gages it needs, then reads the gages block by block into a scratch buffer held by the object
 * and evaluates sample by sample. Because that buffer is shared, two Scale calls on one object
 * must not overlap.
 */
#include "scaling/smcu/tInputRosetteStrainScaler.h"

#include <cmath>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Stands as the source number of a gage that has no input in the written description.
constexpr uint32_t kNoInput = 0xFFFFFFFF;

template <typename T>
void WriteZeros(void* output, uint32_t stride, uint64_t count) {
  for (uint64_t k = 0; k < count; ++k) StoreSample<T>(SampleAt(output, stride, k), T(0));
}

}  // namespace

bool tInputRosetteStrainScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  bool marked = false;
  // The call stands left of the || so that every gage marks its buffers; the other way round, the
  // first true would skip the rest.
  for (const tScalerInput& gage : gages_)
    marked = gage.MarkStreamData(rawBuffer, mask, status) || marked;
  return marked;
}

bool tInputRosetteStrainScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  return !StatusFailed(status) && format == kFormatDouble;
}

void tInputRosetteStrainScaler::Scale(void* output, uint32_t stride,
                                      const uint8_t* const* rawBuffers, const uint32_t* widths,
                                      uint64_t first, uint64_t count, uint32_t format,
                                      int32_t* status) {
  // Running this before the format switch means that even the integer formats, which only get
  // zeros, report an incomplete setup.
  CheckEvaluable(status);
  if (StatusFailed(status)) return;
  switch (format) {
    case kFormatDouble:
      break;
    case kFormatInt16:
    case kFormatInt16Alt:
      WriteZeros<int16_t>(output, stride, count);
      return;
    case kFormatInt32:
    // Zero has the same bits signed and unsigned, so one 32-bit store serves both formats.
    case kFormatUInt32:
      WriteZeros<int32_t>(output, stride, count);
      return;
    default:
      return;
  }
  // The angle is the same for all samples, so the sine and cosine are computed once per call. At
  // 45 degrees, cos2 is about 0 and sin2 is 1.
  const double cos2 = std::cos(2.0 * theta_);
  const double sin2 = std::sin(2.0 * theta_);
  const auto evaluate = formula_->evaluate;
  // The scratch buffer is three runs of kBlockSamples doubles, one per gage, so it must hold at
  // least 3 * kBlockSamples.
  double* e1 = strains_.data();
  double* e2 = e1 + kBlockSamples;
  double* e3 = e2 + kBlockSamples;
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    if (StatusFailed(status)) return;
    gages_[0].Scale(e1, sizeof(double), rawBuffers, widths, first + done, n, kFormatDouble, status);
    gages_[1].Scale(e2, sizeof(double), rawBuffers, widths, first + done, n, kFormatDouble, status);
    // The third gage can be absent here only if the formula does not use it, as checked above; e3
    // is still passed to evaluate but carries no meaning then.
    if (gages_[2].get() != nullptr)
      gages_[2].Scale(e3, sizeof(double), rawBuffers, widths, first + done, n, kFormatDouble,
                      status);
    if (StatusFailed(status)) return;
    for (uint32_t k = 0; k < n; ++k)
      StoreSample<double>(SampleAt(output, stride, done + k),
                          evaluate(e1[k], e2[k], e3[k], cos2, sin2));
  });
}

// Both type setters call this, so their order does not matter. After the first of them the formula
// may belong to a mixed pair of old and new types, and the second call settles it.
void tInputRosetteStrainScaler::SelectFormula() {
  formula_ = FindRosetteFormula(rosetteType_, measurementType_);
}

void tInputRosetteStrainScaler::SetRosetteType(uint32_t type, int32_t* status) {
  if (StatusFailed(status)) return;
  rosetteType_ = type;
  SelectFormula();
}

void tInputRosetteStrainScaler::SetMeasurementType(uint32_t type, int32_t* status) {
  if (StatusFailed(status)) return;
  measurementType_ = type;
  SelectFormula();
}

void tInputRosetteStrainScaler::SetGageOrientation(double degrees, int32_t* status) {
  if (StatusFailed(status)) return;
  degrees_ = degrees;
  // Scale needs radians, while the degrees are kept so that WriteScale returns exactly the number
  // that was set.
  theta_ = degrees * kPi / 180.0;
}

void tInputRosetteStrainScaler::SetInputs(std::unique_ptr<iScaler> first,
                                          std::unique_ptr<iScaler> second,
                                          std::unique_ptr<iScaler> third, int32_t* status) {
  gages_[0].Attach(std::move(first), status);
  gages_[1].Attach(std::move(second), status);
  // A null third input leaves the third gage as it was, so this call cannot remove one attached
  // earlier.
  if (third != nullptr) gages_[2].Attach(std::move(third), status);
}

void tInputRosetteStrainScaler::CheckEvaluable(int32_t* status) const {
  if (StatusFailed(status)) return;
  // The formula must be tested first because the second test reads through its pointer.
  if (formula_ == nullptr)
    SetStatus(status, kStatusNoSensorModel);
  else if (formula_->usesThirdGage && gages_[2].get() == nullptr)
    SetStatus(status, kStatusMissingInput);
}

void tInputRosetteStrainScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  uint32_t sources[3];
  // Inputs are written in gage order, ahead of this scale's properties, which refer to them by
  // number.
  for (int i = 0; i < 3; ++i)
    sources[i] = gages_[i].get() != nullptr ? writer.WriteInput(gages_[i].get(), status) : kNoInput;
  writer.WriteString("Scale_Type", "RosetteStrain", status);
  writer.WriteUInt32("RosetteStrain_Rosette_Type", rosetteType_, status);
  writer.WriteUInt32("RosetteStrain_Rosette_Measurement_Type", measurementType_, status);
  writer.WriteDouble("RosetteStrain_Gage_Orientation", degrees_, status);
  writer.WriteUInt32("RosetteStrain_First_Input_Source", sources[0], status);
  writer.WriteUInt32("RosetteStrain_Second_Input_Source", sources[1], status);
  writer.WriteUInt32("RosetteStrain_Third_Input_Source", sources[2], status);
}

std::unique_ptr<iScaler> CreateInputRosetteStrainScaler(
    uint32_t rosetteType, uint32_t measurementType, std::unique_ptr<iScaler> first,
    std::unique_ptr<iScaler> second, std::unique_ptr<iScaler> third, double gageOrientationDegrees,
    int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputRosetteStrainScaler>();
  scaler->SetRosetteType(rosetteType, status);
  scaler->SetMeasurementType(measurementType, status);
  scaler->SetGageOrientation(gageOrientationDegrees, status);
  scaler->SetInputs(std::move(first), std::move(second), std::move(third), status);
  // Checking here reports a bad type pair or a missing third gage at creation instead of at the
  // first Scale. The scaler is returned even then, so the caller must look at status.
  scaler->CheckEvaluable(status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
