#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/RosetteFormula.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "RosetteStrain": principal strains, principal angle, strains along and
// across the gage orientation and shear strains of a strain gage rosette,
// from the strains of its two or three gages. Delivers doubles only; asked
// for an integer format it writes zeros.
//
// The formula is chosen whenever the rosette or measurement type is set.
// A combination without a formula sets kStatusNoSensorModel when the scaler
// is built, and a three-gage formula without a third input sets
// kStatusMissingInput; either way the scaler is never evaluated.
class tInputRosetteStrainScaler : public nKXMSRL100::tAnalogScaler, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  void SetRosetteType(uint32_t type, int32_t* status);
  void SetMeasurementType(uint32_t type, int32_t* status);
  void SetGageOrientation(double degrees, int32_t* status);
  // The third input may be null: the two-gage rosette has none.
  void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> first, std::unique_ptr<nKXMSRL100::iScaler> second,
                 std::unique_ptr<nKXMSRL100::iScaler> third, int32_t* status);

  // Sets the status that says why the scaler cannot be evaluated, if it
  // cannot.
  void CheckEvaluable(int32_t* status) const;

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

  double GageOrientationRadians() const { return theta_; }

 private:
  void SelectFormula();

  nKXMSRL100::tScalerInput gages_[3];
  uint32_t rosetteType_ = 0;
  uint32_t measurementType_ = 0;
  // The orientation as given, so that the scale describes itself exactly.
  double degrees_ = 0.0;
  double theta_ = 0.0;
  const tRosetteFormula* formula_ = nullptr;
  // e1, e2 and e3 of one block.
  std::array<double, 3 * nKXMSRL100::kBlockSamples> strains_{};
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputRosetteStrainScaler(
    uint32_t rosetteType, uint32_t measurementType, std::unique_ptr<nKXMSRL100::iScaler> first,
    std::unique_ptr<nKXMSRL100::iScaler> second, std::unique_ptr<nKXMSRL100::iScaler> third,
    double gageOrientationDegrees, int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
