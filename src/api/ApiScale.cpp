// Creating scales: each creator adds one numbered scale to an object's
// scaling information, as the properties of its scale type.
#include <string>

#include "api/zrfScaleCreation.h"
#include "zarf.h"

namespace {

// The creators of scales with a single input and only double parameters.
void SingleInput(const char* type, const char* sourceName, uint64_t input_source, uint64_t file,
                 uint64_t object, uint64_t* out_scale, const char* doubleName = nullptr, double value = 0) {
  // The creators in this file follow one order: build the zrfScaleCreation from file, object and
  // result pointer, name the type with Begin, add the parameters, add the sources, then call
  // Finish. Checks with Require, where there are any, stand before Begin. Keep to this order in a
  // new creator.
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin(type);
  // The name decides, not the value: a null name means the scale has no parameter and value is
  // ignored, while a named parameter of 0 is stored like any other.
  if (doubleName != nullptr) scale.Double(doubleName, value);
  scale.Source(sourceName, input_source);
  scale.Finish();
}

// The creators of scales with two inputs and no other parameters.
void TwoInputs(const char* type, const char* firstName, const char* secondName, uint64_t first,
               uint64_t second, uint64_t file, uint64_t object, uint64_t* out_scale) {
  // Each name goes with the source at the same position. If a caller swapped only the names or
  // only the sources, Subtract would turn 5 - 3 into 3 - 5 with no error.
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin(type);
  scale.Source(firstName, first);
  scale.Source(secondName, second);
  scale.Finish();
}

// The type's name is also its parameters' prefix.
void PieceWise(const std::string& type, const double* const* coefficient_rows, const uint32_t* row_lengths,
               uint32_t row_count, const double* range_bounds, uint32_t range_bound_count,
               uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale, bool pairs) {
  // Serves both piecewise polynomial creators, which differ in the type name and in how row
  // lengths are counted.
  zrfScaleCreation scale(file, object, out_scale);
  // Both Require calls come before Begin, so missing arrays are refused before the scale is
  // started.
  scale.Require(zrfValuesGiven(range_bounds, range_bound_count));
  // A row of n pairs holds 2n doubles; the check only needs to know that
  // the row is there.
  scale.Require(zrfRowsGiven(coefficient_rows, row_lengths, row_count));
  // Begin takes a C string, while type is a std::string so that the names below can be put
  // together with +.
  scale.Begin(type.c_str());
  // For "PieceWisePolynomial" the name becomes "PieceWisePolynomial_Coefficients". The joined
  // string is a temporary that ends with this statement, so its pointer is good for this one call.
  // With pairs set, a row length of 3 stands for 6 doubles.
  scale.DoubleRows((type + "_Coefficients").c_str(), coefficient_rows, row_lengths, row_count, pairs);
  // The range bounds have a count of their own, separate from row_count, and are stored as one
  // flat array while the coefficients are stored by rows.
  scale.DoubleArray((type + "_Poly_Scale_Ranges").c_str(), range_bounds, range_bound_count);
  scale.Source((type + "_Input_Source").c_str(), input_source);
  scale.Finish();
}

}  // namespace

// Has two double parameters, one more than SingleInput can carry, so the steps are written out.
// Nothing is calculated here, the numbers are only recorded: in the usual reading of a linear
// scale, slope 2 and intercept 1 turn 3 into 7.
void ZrfScaleCreateLinear(uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale,
                          double slope, double y_intercept) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Linear");
  scale.Double("Linear_Slope", slope);
  scale.Double("Linear_Y_Intercept", y_intercept);
  scale.Source("Linear_Input_Source", input_source);
  scale.Finish();
}

void ZrfScaleCreatePositionEncoder(uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale,
                                   double position_increment) {
  // The type is named "PositionEncoding", its parameters "PositionEncoder_".
  SingleInput("PositionEncoding", "PositionEncoder_Input_Source", input_source, file, object, out_scale,
              "PositionEncoder_Position_Increment", position_increment);
}

// Passes no parameter name, so SingleInput records just the type and its source.
void ZrfScaleCreateReciprocal(uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale) {
  SingleInput("Reciprocal", "Reciprocal_Input_Source", input_source, file, object, out_scale);
}

// In the public signatures plain double parameters follow out_scale, while integer ones come
// before the sources. The helper takes its arguments in another order again, so match them by name
// and not by position.
void ZrfScaleCreateResistance(uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale,
                              double leakage) {
  SingleInput("Resistance", "Resistance_Input_Source", input_source, file, object, out_scale,
              "Resistance_Leakage", leakage);
}

// The property names are plain text, so a misspelt one still compiles and the value simply lands
// under another name. Names as long as these are best copied whole.
void ZrfScaleCreateSoftwareQuarterBridgeCompletion(uint64_t input_source, uint64_t file, uint64_t object,
                                                   uint64_t* out_scale, double nominal_resistance) {
  SingleInput("SoftwareQuarterBridgeCompletion", "SoftwareQuarterBridgeCompletion_Input_Source", input_source,
              file, object, out_scale, "SoftwareQuarterBridgeCompletion_Nominal_Resistance",
              nominal_resistance);
}

// A sum does not depend on the order of its operands, but left and right are still recorded under
// separate names, so each must go with its own source.
void ZrfScaleCreateAdd(uint64_t left_input_source, uint64_t right_input_source, uint64_t file,
                       uint64_t object, uint64_t* out_scale) {
  TwoInputs("Add", "Add_Left_Operand_Input_Source", "Add_Right_Operand_Input_Source", left_input_source,
            right_input_source, file, object, out_scale);
}

// Here the order matters: the left operand is what the right one is taken from. The two names tell
// them apart, so names and sources must be listed in the same order.
void ZrfScaleCreateSubtract(uint64_t left_input_source, uint64_t right_input_source, uint64_t file,
                            uint64_t object, uint64_t* out_scale) {
  TwoInputs("Subtract", "Subtract_Left_Operand_Input_Source", "Subtract_Right_Operand_Input_Source",
            left_input_source, right_input_source, file, object, out_scale);
}

// The inputs are called first and second here, not left and right as in Add and Subtract; the
// pairing by position in TwoInputs is the same.
void ZrfScaleCreateSampleClockedPeriod(uint64_t first_input_source, uint64_t second_input_source,
                                       uint64_t file, uint64_t object, uint64_t* out_scale) {
  TwoInputs("SampleClockedPeriod", "SampleClockedPeriod_First_Input_Source",
            "SampleClockedPeriod_Second_Input_Source", first_input_source, second_input_source, file, object,
            out_scale);
}

void ZrfScaleCreateCounterStatus(uint64_t mask, uint64_t input_source, uint64_t file, uint64_t object,
                                 uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("CounterStatus");
  // The mask needs all 64 bits. Stored through UInt32, a mask of 0x100000000 would shrink to 0.
  scale.UInt64("CounterStatus_Mask", mask);
  scale.Source("CounterStatus_Input_Source", input_source);
  scale.Finish();
}

void ZrfScaleCreateGPSOffset(uint32_t use_irig_offset, uint64_t input_source, uint64_t file, uint64_t object,
                             uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("GPSOffset");
  // Only the low byte of the flag counts, as elsewhere in this API: 0x100 is stored as false, 0x1
  // as true.
  scale.Bool("GPSOffset_Use_IRIG_Offset", (use_irig_offset & 0xFF) != 0);
  scale.Source("GPSOffset_Input_Source", input_source);
  scale.Finish();
}

// The configuration comes first in the signature but is added after the doubles. The signature
// puts integers before the sources and doubles after out_scale, so its order says nothing about
// the order of the properties.
void ZrfScaleCreateRTD(int32_t resistance_configuration, uint64_t input_source, uint64_t file,
                       uint64_t object, uint64_t* out_scale, double current_excitation,
                       double r0_nominal_resistance, double a, double b, double c,
                       double lead_wire_resistance) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("RTD");
  scale.Double("RTD_Current_Excitation", current_excitation);
  scale.Double("RTD_R0_Nominal_Resistance", r0_nominal_resistance);
  scale.Double("RTD_A", a);
  scale.Double("RTD_B", b);
  scale.Double("RTD_C", c);
  scale.Double("RTD_Lead_Wire_Resistance", lead_wire_resistance);
  // Signed, and therefore stored with Int32, so a negative value keeps its sign. Strain's
  // configuration is unsigned and goes through UInt32; the two calls are not interchangeable.
  scale.Int32("RTD_Resistance_Configuration", resistance_configuration);
  scale.Source("RTD_Input_Source", input_source);
  scale.Finish();
}

// The last seven arguments are all doubles, so the compiler cannot notice when two of them are
// swapped. The calls below match each to its property by name and follow the order of the
// signature, which makes them easy to compare.
void ZrfScaleCreateStrain(uint32_t configuration, uint64_t input_source, uint64_t file, uint64_t object,
                          uint64_t* out_scale, double poisson_ratio, double gage_resistance,
                          double lead_wire_resistance, double initial_bridge_voltage, double gage_factor,
                          double bridge_shunt_calibration_gain_adjustment, double voltage_excitation) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Strain");
  // The number is recorded as given; this function makes no check of its range.
  scale.UInt32("Strain_Configuration", configuration);
  scale.Double("Strain_Poisson_Ratio", poisson_ratio);
  scale.Double("Strain_Gage_Resistance", gage_resistance);
  scale.Double("Strain_Lead_Wire_Resistance", lead_wire_resistance);
  scale.Double("Strain_Initial_Bridge_Voltage", initial_bridge_voltage);
  scale.Double("Strain_Gage_Factor", gage_factor);
  scale.Double("Strain_Bridge_Shunt_Calibration_Gain_Adjustment", bridge_shunt_calibration_gain_adjustment);
  scale.Double("Strain_Voltage_Excitation", voltage_excitation);
  scale.Source("Strain_Input_Source", input_source);
  scale.Finish();
}

// Has the same shape as Linear plus a map method, yet shares no names with it: the two doubles are
// stored as TEDSLinear_M and TEDSLinear_B, not as a slope and an intercept.
void ZrfScaleCreateTEDSLinear(int32_t map_method, uint64_t input_source, uint64_t file, uint64_t object,
                              uint64_t* out_scale, double m, double b) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("TEDSLinear");
  scale.Int32("TEDSLinear_Map_Method", map_method);
  scale.Double("TEDSLinear_M", m);
  scale.Double("TEDSLinear_B", b);
  scale.Source("TEDSLinear_Input_Source", input_source);
  scale.Finish();
}

// Cannot go through TwoInputs, which has no place for the data type that is added between Begin
// and the sources.
void ZrfScaleCreateCounterAdding(uint32_t data_type, uint64_t first_input_source,
                                 uint64_t second_input_source, uint64_t file, uint64_t object,
                                 uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("CounterAdding");
  scale.UInt32("CounterAdding_Data_Type", data_type);
  scale.Source("CounterAdding_First_Input_Source", first_input_source);
  scale.Source("CounterAdding_Second_Input_Source", second_input_source);
  scale.Finish();
}

void ZrfScaleCreateMasking(int32_t sentinel_value, uint64_t first_input_source, uint64_t second_input_source,
                           uint64_t file, uint64_t object, uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Masking");
  // Int32 keeps the sign, so a sentinel of -1 is stored as -1 and not as 4294967295.
  scale.Int32("Masking_Sentinel_Value", sentinel_value);
  scale.Source("Masking_First_Input_Source", first_input_source);
  scale.Source("Masking_Second_Input_Source", second_input_source);
  scale.Finish();
}

// The array and its count belong together and are checked as a pair before Begin. The coefficients
// are passed on in the caller's order, with no sorting or reversing.
void ZrfScaleCreatePolynomial(const double* coefficients, uint32_t coefficient_count, uint64_t input_source,
                              uint64_t file, uint64_t object, uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Require(zrfValuesGiven(coefficients, coefficient_count));
  scale.Begin("Polynomial");
  scale.DoubleArray("Polynomial_Coefficients", coefficients, coefficient_count);
  scale.Source("Polynomial_Input_Source", input_source);
  scale.Finish();
}

// The excitation is split over two properties, an unsigned type and a double value, and both have
// to be supplied. As with Strain, seven doubles stand in a row at the end of the signature, where
// a swap would go unnoticed by the compiler.
void ZrfScaleCreateThermistor(int32_t resistance_configuration, uint32_t excitation_type,
                              uint64_t input_source, uint64_t file, uint64_t object, uint64_t* out_scale,
                              double excitation_value, double r1_reference_resistance,
                              double lead_wire_resistance, double a, double b, double c,
                              double temperature_offset) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Thermistor");
  scale.Int32("Thermistor_Resistance_Configuration", resistance_configuration);
  scale.UInt32("Thermistor_Excitation_Type", excitation_type);
  scale.Double("Thermistor_Excitation_Value", excitation_value);
  scale.Double("Thermistor_R1_Reference_Resistance", r1_reference_resistance);
  scale.Double("Thermistor_Lead_Wire_Resistance", lead_wire_resistance);
  scale.Double("Thermistor_A", a);
  scale.Double("Thermistor_B", b);
  scale.Double("Thermistor_C", c);
  scale.Double("Thermistor_Temperature_Offset", temperature_offset);
  scale.Source("Thermistor_Input_Source", input_source);
  scale.Finish();
}

void ZrfScaleCreateThermocouple(uint32_t thermocouple_type, int32_t scaling_direction, uint64_t input_source,
                                uint64_t file, uint64_t object, uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Thermocouple");
  // The doubled word is no slip: the first is the type's prefix, as on the other properties of
  // this scale, and the second belongs to the parameter's own name.
  scale.UInt32("Thermocouple_Thermocouple_Type", thermocouple_type);
  // Signed, unlike the thermocouple type above, so the two values need different calls.
  scale.Int32("Thermocouple_Scaling_Direction", scaling_direction);
  scale.Source("Thermocouple_Input_Source", input_source);
  scale.Finish();
}

// Each side of the division has a data type and a source, and the four must be matched by name.
// With the sources swapped, 6 / 3 = 2 would become 3 / 6 = 0.5.
void ZrfScaleCreateDividing(int32_t numerator_data_type, int32_t denominator_data_type,
                            uint64_t numerator_input_source, uint64_t denominator_input_source, uint64_t file,
                            uint64_t object, uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("Dividing");
  // Both data types are signed here, while CounterAdding takes its data type unsigned and stores
  // it with UInt32.
  scale.Int32("Dividing_Numerator_Data_Type", numerator_data_type);
  scale.Int32("Dividing_Denominator_Data_Type", denominator_data_type);
  scale.Source("Dividing_Numerator_Input_Source", numerator_input_source);
  scale.Source("Dividing_Denominator_Input_Source", denominator_input_source);
  scale.Finish();
}

// The only creator here with three inputs, so the sources are added one by one. They are recorded
// as first, second and third, and that naming is what keeps them apart later.
void ZrfScaleCreateRosetteStrain(uint32_t rosette_type, uint32_t rosette_measurement_type,
                                 uint64_t first_input_source, uint64_t second_input_source,
                                 uint64_t third_input_source, uint64_t file, uint64_t object,
                                 uint64_t* out_scale, double gage_orientation) {
  zrfScaleCreation scale(file, object, out_scale);
  scale.Begin("RosetteStrain");
  scale.UInt32("RosetteStrain_Rosette_Type", rosette_type);
  scale.UInt32("RosetteStrain_Rosette_Measurement_Type", rosette_measurement_type);
  scale.Double("RosetteStrain_Gage_Orientation", gage_orientation);
  scale.Source("RosetteStrain_First_Input_Source", first_input_source);
  scale.Source("RosetteStrain_Second_Input_Source", second_input_source);
  scale.Source("RosetteStrain_Third_Input_Source", third_input_source);
  scale.Finish();
}

// The scaled values come before the pre-scaled ones, both in the signature and below. Both arrays
// are pointers to double, so passing them the other way round would compile and exchange the two
// sides of the table.
void ZrfScaleCreateTable(const double* scaled_values, uint32_t scaled_count, const double* pre_scaled_values,
                         uint32_t pre_scaled_count, uint64_t input_source, uint64_t file, uint64_t object,
                         uint64_t* out_scale) {
  zrfScaleCreation scale(file, object, out_scale);
  // Each array is checked with its own count, and both checks pass before Begin starts the scale.
  scale.Require(zrfValuesGiven(scaled_values, scaled_count));
  scale.Require(zrfValuesGiven(pre_scaled_values, pre_scaled_count));
  scale.Begin("Table");
  scale.DoubleArray("Table_Scaled_Values", scaled_values, scaled_count);
  scale.DoubleArray("Table_Pre_Scaled_Values", pre_scaled_values, pre_scaled_count);
  scale.Source("Table_Input_Source", input_source);
  scale.Finish();
}

// Passes false for pairs, so a row length counts single doubles: a length of 4 means a row of 4
// coefficients.
void ZrfScaleCreatePieceWisePolynomial(const double* const* coefficient_rows, const uint32_t* row_lengths,
                                       uint32_t row_count, const double* range_bounds,
                                       uint32_t range_bound_count, uint64_t input_source, uint64_t file,
                                       uint64_t object, uint64_t* out_scale) {
  PieceWise("PieceWisePolynomial", coefficient_rows, row_lengths, row_count, range_bounds, range_bound_count,
            input_source, file, object, out_scale, false);
}

// Passes true for pairs, so row_pair_counts holds numbers of pairs: a count of 2 means that the
// row supplies 4 doubles. A caller who gave the number of doubles here would have twice as many
// read.
void ZrfScaleCreateTEDSPieceWisePolynomial(const double* const* coefficient_rows,
                                           const uint32_t* row_pair_counts, uint32_t row_count,
                                           const double* range_bounds, uint32_t range_bound_count,
                                           uint64_t input_source, uint64_t file, uint64_t object,
                                           uint64_t* out_scale) {
  PieceWise("TEDSPieceWisePolynomial", coefficient_rows, row_pair_counts, row_count, range_bounds,
            range_bound_count, input_source, file, object, out_scale, true);
}
