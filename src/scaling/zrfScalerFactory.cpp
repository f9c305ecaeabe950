/*
 * Creates the scaler for one scale from its type code and stored parameters. Construct picks the
 * case, reads the parameters under the type's prefix, has the caller's builder make the input
 * scalers, and moves those into the factory function of that type. zrfConstructScaler wraps this
 * and turns a null result or a negative status into an error. Because inputs are built through a
 * callback, this code does not follow the scale numbers itself.
 */
#include "scaling/zrfScalerFactory.h"

#include <string>
#include <utility>

#include "base/zrfThrow.h"
#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/tCounterStatusScaler.h"
#include "scaling/smcu/tGPSOffsetScaler.h"
#include "scaling/smcu/tInputAddingScaler.h"
#include "scaling/smcu/tInputCounterAddingScaler.h"
#include "scaling/smcu/tInputDividingScaler.h"
#include "scaling/smcu/tInputLinearScaler.h"
#include "scaling/smcu/tInputMaskingScaler.h"
#include "scaling/smcu/tInputPieceWisePolynomialScaler.h"
#include "scaling/smcu/tInputPolynomialScaler.h"
#include "scaling/smcu/tInputRTDScaler.h"
#include "scaling/smcu/tInputReciprocalScaler.h"
#include "scaling/smcu/tInputResistanceWithLeakageScaler.h"
#include "scaling/smcu/tInputRosetteStrainScaler.h"
#include "scaling/smcu/tInputStrainScaler.h"
#include "scaling/smcu/tInputSubtractingScaler.h"
#include "scaling/smcu/tInputTEDSLinearScaler.h"
#include "scaling/smcu/tInputTEDSPieceWisePolynomialScaler.h"
#include "scaling/smcu/tInputTableScaler.h"
#include "scaling/smcu/tInputThermistorScaler.h"
#include "scaling/smcu/tInputThermocoupleMultiRangePolynomialScaler.h"
#include "scaling/smcu/tPositionEncoderScaler.h"
#include "scaling/smcu/tSampleClockedPeriodScaler.h"
#include "scaling/smcu/tSoftwareQuarterBridgeCompletionScaler.h"
#include "scaling/zrfScaleParamRead.h"
#include "scaling/zrfScaleTypes.h"

using nKXMSRL100::iScaler;
using namespace nZARF_22_3::nKXSMCU100;

namespace {

using tInputs = std::vector<std::unique_ptr<iScaler>>;

// The parameters of one scale, named after their type's prefix.
class zrfTypedParams {
 public:
  // Keeps a reference and a bare pointer, so the reader and the prefix must outlive this object.
  // The cases below use string literals and a local that ends with the case.
  zrfTypedParams(const zrfScaleParamRead& p, const char* prefix) : p_(p), prefix_(prefix) {}

  uint32_t U32(const char* name) const { return p_.U32(Name(name)); }
  int32_t I32(const char* name) const { return p_.I32(Name(name)); }
  uint64_t U64(const char* name) const { return p_.U64(Name(name)); }
  double Double(const char* name) const { return p_.Double(Name(name)); }
  bool Bool(const char* name) const { return p_.Bool(Name(name)); }
  std::optional<uint32_t> TryU32(const char* name) const { return p_.TryU32(Name(name)); }
  std::vector<double> Array(const char* name) const { return p_.DoubleArray(Name(name)); }
  std::vector<std::vector<double>> Rows(const char* name) const { return p_.DoubleRows(Name(name)); }
  std::vector<std::vector<double>> PairRows(const char* name) const { return p_.PairRows(Name(name)); }
  // Returns the source number as stored. The raw input value 0xFFFFFFFF passes through unchanged
  // and is left to the builder.
  uint32_t Source(const char* name) const { return U32(name); }

 private:
  // With prefix "Linear", name "Slope" and scale 2, the property looked up is
  // "KX_Scale[2]_Linear_Slope".
  std::string Name(const char* name) const { return std::string(prefix_) + "_" + name; }

  const zrfScaleParamRead& p_;
  const char* prefix_;
};

// The cases keep one order: plain parameters first, then the input sources, then build. A missing
// parameter thus fails before a subtree has been built for nothing. The builder must return one
// scaler per source, in the order asked, because the results are indexed without a check.
std::unique_ptr<iScaler> Construct(uint32_t code, const zrfScaleParamRead& params, bool swapTable,
                                   const zrfInputBuilder& build, int32_t* status) {
  switch (code) {
    case zrfScaleLinear: {
      const zrfTypedParams p(params, "Linear");
      const double slope = p.Double("Slope");
      const double intercept = p.Double("Y_Intercept");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputLinearScaler(slope, intercept, std::move(in[0]), status);
    }
    case zrfScalePolynomial: {
      const zrfTypedParams p(params, "Polynomial");
      // Reads "Polynomial_Coefficients_Size" and then that many elements, whose order is passed on
      // as stored.
      std::vector<double> coefficients = p.Array("Coefficients");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputPolynomialScaler(std::move(coefficients), std::move(in[0]), status);
    }
    case zrfScaleSubtract: {
      const zrfTypedParams p(params, "Subtract");
      // The left operand must stay first in the list and in the factory call, since a difference
      // changes its sign when its operands are exchanged.
      tInputs in = build({p.Source("Left_Operand_Input_Source"), p.Source("Right_Operand_Input_Source")});
      return CreateInputSubtractingScaler(std::move(in[0]), std::move(in[1]), status);
    }
    case zrfScaleThermocouple: {
      const zrfTypedParams p(params, "Thermocouple");
      const uint32_t type = p.U32("Thermocouple_Type");
      // The direction is read as a signed number, the thermocouple type as an unsigned one,
      // matching the variables passed on.
      const int32_t direction = p.I32("Scaling_Direction");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputThermocoupleMultiRangePolynomialScaler(type, direction, std::move(in[0]), status);
    }
    case zrfScaleAdd: {
      const zrfTypedParams p(params, "Add");
      tInputs in = build({p.Source("Left_Operand_Input_Source"), p.Source("Right_Operand_Input_Source")});
      return CreateInputAddingScaler(std::move(in[0]), std::move(in[1]), status);
    }
    case zrfScaleRTD: {
      const zrfTypedParams p(params, "RTD");
      // The seven values are passed on in the order they are read. Six of them are doubles, so the
      // compiler would not notice two of them exchanged.
      const double excitation = p.Double("Current_Excitation");
      const double r0 = p.Double("R0_Nominal_Resistance");
      const double a = p.Double("A");
      const double b = p.Double("B");
      const double c = p.Double("C");
      const double leadWire = p.Double("Lead_Wire_Resistance");
      const int32_t configuration = p.I32("Resistance_Configuration");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputRTDScaler(excitation, r0, a, b, c, leadWire, configuration, std::move(in[0]), status);
    }
    case zrfScaleTable: {
      const zrfTypedParams p(params, "Table");
      std::vector<double> scaled = p.Array("Scaled_Values");
      std::vector<double> preScaled = p.Array("Pre_Scaled_Values");
      tInputs in = build({p.Source("Input_Source")});
      // The factory takes the table's two columns as separate arrays. Normally the pre-scaled
      // values come first; swapTable exchanges the two roles, so the caller decides which column
      // is looked up. Both arrays are read either way, and either one missing is an error.
      if (swapTable)
        return CreateInputTableScaler(std::move(scaled), std::move(preScaled), std::move(in[0]), status);
      return CreateInputTableScaler(std::move(preScaled), std::move(scaled), std::move(in[0]), status);
    }
    case zrfScaleStrain: {
      const zrfTypedParams p(params, "Strain");
      // Everything after the configuration is a double, so the argument order in the call below is
      // the one thing that keeps the values apart.
      const uint32_t configuration = p.U32("Configuration");
      const double poisson = p.Double("Poisson_Ratio");
      const double gage = p.Double("Gage_Resistance");
      const double leadWire = p.Double("Lead_Wire_Resistance");
      const double initial = p.Double("Initial_Bridge_Voltage");
      const double factor = p.Double("Gage_Factor");
      const double shunt = p.Double("Bridge_Shunt_Calibration_Gain_Adjustment");
      const double excitation = p.Double("Voltage_Excitation");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputStrainScaler(configuration, poisson, gage, leadWire, initial, factor, shunt,
                                     excitation, std::move(in[0]), status);
    }
    case zrfScaleThermistor: {
      const zrfTypedParams p(params, "Thermistor");
      const int32_t configuration = p.I32("Resistance_Configuration");
      // Files carry the excitation type under a misspelt name too, which
      // wins when it is there.
      const std::optional<uint32_t> misspelt = p.TryU32("Excitatin_Type");
      // TryU32 gives nothing when the first name is absent or not a number. The regular name is
      // then required, so a scale with neither name fails.
      const uint32_t excitationType = misspelt ? *misspelt : p.U32("Excitation_Type");
      const double excitation = p.Double("Excitation_Value");
      const double r1 = p.Double("R1_Reference_Resistance");
      const double leadWire = p.Double("Lead_Wire_Resistance");
      const double a = p.Double("A");
      const double b = p.Double("B");
      const double c = p.Double("C");
      const double offset = p.Double("Temperature_Offset");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputThermistorScaler(configuration, excitationType, excitation, r1, leadWire, a, b, c,
                                         offset, std::move(in[0]), status);
    }
    case zrfScalePieceWisePolynomial: {
      const zrfTypedParams p(params, "PieceWisePolynomial");
      // Rows holds one list of coefficients per polynomial, and rows may have different lengths.
      // The factory takes the ranges before the rows, the reverse of the reading order here.
      std::vector<std::vector<double>> rows = p.Rows("Coefficients");
      std::vector<double> ranges = p.Array("Poly_Scale_Ranges");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputPieceWisePolynomialScaler(std::move(ranges), std::move(rows), std::move(in[0]),
                                                  status);
    }
    case zrfScaleSoftwareQuarterBridgeCompletion: {
      // The prefix repeats the full type name, giving
      // "SoftwareQuarterBridgeCompletion_Nominal_Resistance".
      const zrfTypedParams p(params, "SoftwareQuarterBridgeCompletion");
      const double nominal = p.Double("Nominal_Resistance");
      tInputs in = build({p.Source("Input_Source")});
      return CreateSoftwareQuarterBridgeCompletionScaler(nominal, std::move(in[0]), status);
    }
    case zrfScaleResistance: {
      const zrfTypedParams p(params, "Resistance");
      // The property is "Resistance_Leakage": the prefix comes from the stored type, not from the
      // longer name of the scaler class.
      const double leakage = p.Double("Leakage");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputResistanceWithLeakageScaler(leakage, std::move(in[0]), status);
    }
    case zrfScaleReciprocal: {
      const zrfTypedParams p(params, "Reciprocal");
      // The input source is this type's whole parameter set.
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputReciprocalScaler(std::move(in[0]), status);
    }
    case zrfScaleGPSOffset: {
      const zrfTypedParams p(params, "GPSOffset");
      // Must be stored as a boolean; a numeric 0 or 1 fails as not convertible.
      const bool irig = p.Bool("Use_IRIG_Offset");
      tInputs in = build({p.Source("Input_Source")});
      return CreateGPSOffsetScaler(irig, std::move(in[0]), status);
    }
    case zrfScalePositionEncoding: {
      // The type is named "PositionEncoding", its parameters "PositionEncoder_".
      const zrfTypedParams p(params, "PositionEncoder");
      const double increment = p.Double("Position_Increment");
      tInputs in = build({p.Source("Input_Source")});
      return CreatePositionEncoderScaler(increment, std::move(in[0]), status);
    }
    case zrfScaleTEDSLinear: {
      const zrfTypedParams p(params, "TEDSLinear");
      const int32_t method = p.I32("Map_Method");
      const double m = p.Double("M");
      const double b = p.Double("B");
      tInputs in = build({p.Source("Input_Source")});
      // The factory expects the two doubles before the method, unlike the reading order above.
      return CreateInputTEDSLinearScaler(m, b, method, std::move(in[0]), status);
    }
    case zrfScaleTEDSPieceWisePolynomial: {
      const zrfTypedParams p(params, "TEDSPieceWisePolynomial");
      // PairRows flattens its pairs, so a row of 3 pairs arrives as 6 numbers. The plain piecewise
      // type above uses Rows instead, whose elements are single numbers; the two layouts have
      // different property names and cannot stand in for each other.
      std::vector<std::vector<double>> rows = p.PairRows("Coefficients");
      std::vector<double> ranges = p.Array("Poly_Scale_Ranges");
      tInputs in = build({p.Source("Input_Source")});
      return CreateInputTEDSPieceWisePolynomialScaler(std::move(ranges), std::move(rows), std::move(in[0]),
                                                      status);
    }
    case zrfScaleSampleClockedPeriod: {
      const zrfTypedParams p(params, "SampleClockedPeriod");
      // The first and second source keep their places as in[0] and in[1]; the factory tells them
      // apart by position alone.
      tInputs in = build({p.Source("First_Input_Source"), p.Source("Second_Input_Source")});
      return CreateSampleClockedPeriodScaler(std::move(in[0]), std::move(in[1]), status);
    }
    case zrfScaleRosetteStrain: {
      const zrfTypedParams p(params, "RosetteStrain");
      const uint32_t type = p.U32("Rosette_Type");
      const uint32_t measurement = p.U32("Rosette_Measurement_Type");
      const double orientation = p.Double("Gage_Orientation");
      // Three inputs are built in one call. The orientation, though read earlier, goes behind them
      // in the factory's argument list.
      tInputs in = build(
          {p.Source("First_Input_Source"), p.Source("Second_Input_Source"), p.Source("Third_Input_Source")});
      return CreateInputRosetteStrainScaler(type, measurement, std::move(in[0]), std::move(in[1]),
                                            std::move(in[2]), orientation, status);
    }
    case zrfScaleCounterAdding: {
      const zrfTypedParams p(params, "CounterAdding");
      // The data type goes to the factory as stored, with no check of its range here; a refusal by
      // the factory shows up as a null result or a negative status.
      const uint32_t type = p.U32("Data_Type");
      tInputs in = build({p.Source("First_Input_Source"), p.Source("Second_Input_Source")});
      return CreateInputCounterAddingScaler(type, std::move(in[0]), std::move(in[1]), status);
    }
    case zrfScaleMasking: {
      const zrfTypedParams p(params, "Masking");
      // Read as signed, so a negative sentinel keeps its value.
      const int32_t sentinel = p.I32("Sentinel_Value");
      tInputs in = build({p.Source("First_Input_Source"), p.Source("Second_Input_Source")});
      return CreateInputMaskingScaler(sentinel, std::move(in[0]), std::move(in[1]), status);
    }
    case zrfScaleCounterStatus: {
      const zrfTypedParams p(params, "CounterStatus");
      // Read at 64 bits, because a 32-bit read could not carry the upper half of the mask.
      const uint64_t mask = p.U64("Mask");
      tInputs in = build({p.Source("Input_Source")});
      return CreateCounterStatusScaler(mask, std::move(in[0]), status);
    }
    case zrfScaleDividing: {
      const zrfTypedParams p(params, "Dividing");
      // Both types are read as signed numbers and cast to unsigned for the factory, so -1 is
      // passed as 0xFFFFFFFF.
      const int32_t numeratorType = p.I32("Numerator_Data_Type");
      const int32_t denominatorType = p.I32("Denominator_Data_Type");
      tInputs in = build({p.Source("Numerator_Input_Source"), p.Source("Denominator_Input_Source")});
      return CreateInputDividingScaler(static_cast<uint32_t>(numeratorType),
                                       static_cast<uint32_t>(denominatorType), std::move(in[0]),
                                       std::move(in[1]), status);
    }
    // Besides unknown codes, the two raw scaler codes and the AdvancedAPI marker end up here, so a
    // caller has to resolve those before asking for a scaler.
    default: zrfRaise(ZRF_ERR_UNKNOWN_SCALE);
  }
}

}  // namespace

std::unique_ptr<iScaler> zrfConstructScaler(uint32_t code, const zrfScaleParamRead& params, bool swapTable,
                                            const zrfInputBuilder& inputs) {
  // Starting at 0 lets a factory that leaves the status alone count as successful.
  int32_t status = 0;
  std::unique_ptr<iScaler> scaler = Construct(code, params, swapTable, inputs, &status);
  // Both signs of failure are checked, as a factory may return a scaler along with a negative
  // status. A positive status is accepted.
  if (scaler == nullptr || status < 0) zrfRaise(ZRF_ERR_NOT_SCALABLE);
  return scaler;
}
