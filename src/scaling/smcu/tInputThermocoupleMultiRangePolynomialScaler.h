#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/ThermocoupleTables.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// "Thermocouple": converts between a thermocouple's voltage in microvolts
// and its temperature in degrees Celsius with the reference polynomials of
// its type. Direction 0 goes from voltage to temperature, any other from
// temperature to voltage. The polynomials extrapolate beyond their ranges.
//
// A type code without a table sets kStatusNoSensorModel, so such a scale
// is never evaluated.
class tInputThermocoupleMultiRangePolynomialScaler : public nKXMSRL100::tReferenceCountingScaler,
                                                     public iWriteableScale {
 public:
  static constexpr int32_t kVoltageToTemperature = 0;

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override;
  bool IsFormatSupported(uint32_t format, int32_t* status) override;
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override;
  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override;

  virtual void SetThermocoupleType(uint32_t type, int32_t* status);
  virtual void SetScalingDirection(int32_t direction, int32_t* status);
  virtual void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status);

  void WriteScale(iScaleWriter& writer, int32_t* status) const override;

  // The value of `table`'s polynomials at x in the given direction.
  static double Convert(const tThermocoupleTable& table, int32_t direction, double x);

 private:
  uint32_t type_ = 0;
  int32_t direction_ = kVoltageToTemperature;
  const tThermocoupleTable* table_ = nullptr;
  nKXMSRL100::tScalerInput input_;
};

std::unique_ptr<nKXMSRL100::iScaler> CreateInputThermocoupleMultiRangePolynomialScaler(
    uint32_t thermocoupleType, int32_t scalingDirection, std::unique_ptr<nKXMSRL100::iScaler> input,
    int32_t* status);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
