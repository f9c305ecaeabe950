// The exported scale creators: the properties each one writes, the
// numbering of scales, and the creators' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/api_file_test_support.h"
#include "model/zrfObj.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfPropString.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

namespace {

// The input source that means raw data instead of another scale. Stored in a 32-bit property it
// reads 4294967295, the number seen in the expected rows below.
constexpr uint64_t kRaw = ZRF_SCALE_INPUT_RAW;

// A property as a test expects it: numbers compare as doubles.
struct Prop {
  std::string name;
  zrfDataType type;
  // Holds the value of any property that is not a string, with a bool as 0 or 1. For a string it
  // stays 0 and text carries the value.
  double number = 0;
  std::string text;
};

Prop Num(std::string name, zrfDataType type, double value) { return {std::move(name), type, value, {}}; }
Prop Text(std::string name, std::string value) {
  return {std::move(name), zrfTypeString, 0, std::move(value)};
}

// Turns a stored property into the comparable form. Strings are recognised by their class and
// bools by their type code; whatever remains is converted by zrfPropAsDouble.
Prop Actual(const zrfPropAbs& p) {
  Prop out{p.GetName(), p.GetType(), 0, {}};
  if (const auto* s = dynamic_cast<const zrfPropString*>(&p)) {
    out.text = s->Value();
  } else if (p.GetType() == zrfTypeBool) {
    bool b = false;
    p.GetValue(&b);
    out.number = b;
  } else {
    out.number = zrfPropAsDouble(p);
  }
  return out;
}

// Gives one line per property with its type code, so that a right value stored in the wrong type
// still counts as a difference. std::to_string prints six decimals: 2.5 reads 2.500000.
std::string Describe(const Prop& p) {
  return p.name + " (" + std::to_string(p.type) +
         ") = " + (p.type == zrfTypeString ? p.text : std::to_string(p.number));
}

// Opens a new file for each test and wraps the base class helpers so that the tests can name
// objects by path alone. Property checks look at the view behind the handle, not at the file on
// disk.
class ScaleCreate : public ApiFileTest {
 protected:
  void SetUp() override {
    // The base class is set up first, since Open relies on its OpenFile.
    ApiFileTest::SetUp();
    h_ = Open(ZRF_OPEN_MODE_CREATE);
  }

  // The file name is fixed, so a second Open within a test reaches the file that was created in
  // SetUp.
  uint64_t Open(uint32_t mode) { return OpenFile("scales.zarf", mode); }

  // Looks the path up in the handle opened by SetUp. The base function has to be qualified because
  // this overload hides it.
  uint64_t Obj(const std::string& path) const { return ApiFileTest::Obj(h_, path); }

  // Reads the properties straight from the registry's view, in stored order. The property
  // interface would not do here: it reports KX_Scaling_Status as "scaled" even while the view
  // holds "unscaled". It works on h_, which must be open and must know the object.
  std::vector<Prop> PropsOf(uint64_t obj) const {
    const zrfObj& o = zrfRegistry().Find(h_)->view.objects.ById(obj);
    std::vector<Prop> props;
    for (uint64_t i = 0; i < o.PropCount(); ++i) props.push_back(Actual(o.PropAt(i)));
    return props;
  }

  // Both lists become one text each, so a single comparison covers count, order, names, types and
  // values, and a failure prints the two lists in full.
  static void ExpectProps(const std::vector<Prop>& expected, const std::vector<Prop>& actual,
                          const std::string& label) {
    std::string want, got;
    for (const Prop& p : expected) want += Describe(p) + "\n";
    for (const Prop& p : actual) got += Describe(p) + "\n";
    EXPECT_EQ(want, got) << label;
  }

  uint64_t h_ = ZRF_FILE_NONE;
};

using Creator = std::function<int32_t(uint64_t h, uint64_t obj, uint64_t* n)>;

// Calls each creator once on a channel of its own and compares all properties of that channel, so
// an extra, missing or reordered property fails as well. Most values within a row differ, which
// exposes swapped arguments.
TEST_F(ScaleCreate, EachCreatorWritesExactlyTheRowOfItsType) {
  // The arrays are static so that the lambdas below can use them without a capture.
  static const double poly[] = {1.0, 2.0, 3.0};
  static const double scaled[] = {0.0, 100.0};
  // One entry longer than scaled, so that the two size properties of the table must come from
  // their own counts.
  static const double pre[] = {-1.0, 1.0, 2.0};
  static const double row0[] = {5.0};
  static const double row1[] = {6.0, 7.0};
  static const double* const rows[] = {row0, row1};
  static const uint32_t lengths[] = {1, 2};
  static const double pair0[] = {1.0, 0.0};
  // Two pairs in four doubles: the matching entry in pairCounts is 2 because it counts pairs, not
  // numbers.
  static const double pair1[] = {2.0, 1.0, 3.0, 2.0};
  static const double* const pairRows[] = {pair0, pair1};
  static const uint32_t pairCounts[] = {1, 2};
  static const double ranges[] = {-10.0, 0.0};

  const struct {
    const char* type;
    Creator create;
    std::vector<Prop> params;  // after KX_Scale[0]_
  } cases[] = {
      {"Linear",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateLinear_NT(kRaw, h, o, n, 2.5, -1); },
       {Num("Linear_Slope", zrfTypeF64, 2.5), Num("Linear_Y_Intercept", zrfTypeF64, -1),
        Num("Linear_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Polynomial",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // An array is written as a size property followed by one property per element, and the
         // input source closes the row.
         return ZrfScaleCreatePolynomial_NT(poly, 3, kRaw, h, o, n);
       },
       {Num("Polynomial_Coefficients_Size", zrfTypeU32, 3), Num("Polynomial_Coefficients[0]", zrfTypeF64, 1),
        Num("Polynomial_Coefficients[1]", zrfTypeF64, 2), Num("Polynomial_Coefficients[2]", zrfTypeF64, 3),
        Num("Polynomial_Input_Source", zrfTypeU32, 4294967295.0)}},
      // Input sources keep their low 32 bits.
      {"Subtract",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateSubtract_NT(0x100000007ull, kRaw, h, o, n);
       },
       {Num("Subtract_Left_Operand_Input_Source", zrfTypeU32, 7),
        Num("Subtract_Right_Operand_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Thermocouple",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // The direction is stored as a signed I32, so -1 stays -1, whereas the type next to it is
         // unsigned.
         return ZrfScaleCreateThermocouple_NT(10073, -1, kRaw, h, o, n);
       },
       {Num("Thermocouple_Thermocouple_Type", zrfTypeU32, 10073),
        Num("Thermocouple_Scaling_Direction", zrfTypeI32, -1),
        Num("Thermocouple_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Add",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateAdd_NT(kRaw, 3, h, o, n); },
       {Num("Add_Left_Operand_Input_Source", zrfTypeU32, 4294967295.0),
        Num("Add_Right_Operand_Input_Source", zrfTypeU32, 3)}},
      {"RTD",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // The resistance configuration comes first in the call but is written after the six
         // doubles, just before the input source.
         return ZrfScaleCreateRTD_NT(4, kRaw, h, o, n, 0.001, 100, 3.9e-3, -5.8e-7, -4.2e-12, 0.5);
       },
       {Num("RTD_Current_Excitation", zrfTypeF64, 0.001), Num("RTD_R0_Nominal_Resistance", zrfTypeF64, 100),
        Num("RTD_A", zrfTypeF64, 3.9e-3), Num("RTD_B", zrfTypeF64, -5.8e-7),
        Num("RTD_C", zrfTypeF64, -4.2e-12), Num("RTD_Lead_Wire_Resistance", zrfTypeF64, 0.5),
        Num("RTD_Resistance_Configuration", zrfTypeI32, 4),
        Num("RTD_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Table",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // The two arrays have separate counts and need not be equally long; here 2 scaled values
         // stand beside 3 pre-scaled ones.
         return ZrfScaleCreateTable_NT(scaled, 2, pre, 3, kRaw, h, o, n);
       },
       {Num("Table_Scaled_Values_Size", zrfTypeU32, 2), Num("Table_Scaled_Values[0]", zrfTypeF64, 0),
        Num("Table_Scaled_Values[1]", zrfTypeF64, 100), Num("Table_Pre_Scaled_Values_Size", zrfTypeU32, 3),
        Num("Table_Pre_Scaled_Values[0]", zrfTypeF64, -1), Num("Table_Pre_Scaled_Values[1]", zrfTypeF64, 1),
        Num("Table_Pre_Scaled_Values[2]", zrfTypeF64, 2),
        Num("Table_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Strain",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateStrain_NT(10183, kRaw, h, o, n, 0.3, 350, 0.1, 0.002, 2.1, 1.01, 5);
       },
       {Num("Strain_Configuration", zrfTypeU32, 10183), Num("Strain_Poisson_Ratio", zrfTypeF64, 0.3),
        Num("Strain_Gage_Resistance", zrfTypeF64, 350), Num("Strain_Lead_Wire_Resistance", zrfTypeF64, 0.1),
        Num("Strain_Initial_Bridge_Voltage", zrfTypeF64, 0.002), Num("Strain_Gage_Factor", zrfTypeF64, 2.1),
        Num("Strain_Bridge_Shunt_Calibration_Gain_Adjustment", zrfTypeF64, 1.01),
        Num("Strain_Voltage_Excitation", zrfTypeF64, 5),
        Num("Strain_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Thermistor",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // Here the two integer settings come first in the call and in the written row alike,
         // unlike the RTD row, where the configuration moves towards the end.
         return ZrfScaleCreateThermistor_NT(2, 10322, kRaw, h, o, n, 2.5, 5000, 0.2, 1.1e-3, 2.4e-4, 7.5e-8,
                                            0.5);
       },
       {Num("Thermistor_Resistance_Configuration", zrfTypeI32, 2),
        Num("Thermistor_Excitation_Type", zrfTypeU32, 10322),
        Num("Thermistor_Excitation_Value", zrfTypeF64, 2.5),
        Num("Thermistor_R1_Reference_Resistance", zrfTypeF64, 5000),
        Num("Thermistor_Lead_Wire_Resistance", zrfTypeF64, 0.2), Num("Thermistor_A", zrfTypeF64, 1.1e-3),
        Num("Thermistor_B", zrfTypeF64, 2.4e-4), Num("Thermistor_C", zrfTypeF64, 7.5e-8),
        Num("Thermistor_Temperature_Offset", zrfTypeF64, 0.5),
        Num("Thermistor_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"PieceWisePolynomial",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // Rows may differ in length. Each gets its own size property ahead of its elements, so
         // rows[1][1], the number 7, appears as Coefficients[1][1] after Coefficients[1]_Size.
         return ZrfScaleCreatePieceWisePolynomial_NT(rows, lengths, 2, ranges, 2, kRaw, h, o, n);
       },
       {Num("PieceWisePolynomial_Coefficients_Size", zrfTypeU32, 2),
        Num("PieceWisePolynomial_Coefficients[0]_Size", zrfTypeU32, 1),
        Num("PieceWisePolynomial_Coefficients[0][0]", zrfTypeF64, 5),
        Num("PieceWisePolynomial_Coefficients[1]_Size", zrfTypeU32, 2),
        Num("PieceWisePolynomial_Coefficients[1][0]", zrfTypeF64, 6),
        Num("PieceWisePolynomial_Coefficients[1][1]", zrfTypeF64, 7),
        Num("PieceWisePolynomial_Poly_Scale_Ranges_Size", zrfTypeU32, 2),
        Num("PieceWisePolynomial_Poly_Scale_Ranges[0]", zrfTypeF64, -10),
        Num("PieceWisePolynomial_Poly_Scale_Ranges[1]", zrfTypeF64, 0),
        Num("PieceWisePolynomial_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"SoftwareQuarterBridgeCompletion",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateSoftwareQuarterBridgeCompletion_NT(kRaw, h, o, n, 120);
       },
       {Num("SoftwareQuarterBridgeCompletion_Nominal_Resistance", zrfTypeF64, 120),
        Num("SoftwareQuarterBridgeCompletion_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Resistance",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateResistance_NT(kRaw, h, o, n, 1e9); },
       {Num("Resistance_Leakage", zrfTypeF64, 1e9),
        Num("Resistance_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Reciprocal",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateReciprocal_NT(kRaw, h, o, n); },
       {Num("Reciprocal_Input_Source", zrfTypeU32, 4294967295.0)}},
      // Only the low byte of the flag counts.
      {"GPSOffset",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateGPSOffset_NT(0x100, kRaw, h, o, n); },
       {Num("GPSOffset_Use_IRIG_Offset", zrfTypeBool, 0),
        Num("GPSOffset_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"PositionEncoding",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreatePositionEncoder_NT(kRaw, h, o, n, 0.25);
       },
       {Num("PositionEncoder_Position_Increment", zrfTypeF64, 0.25),
        Num("PositionEncoder_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"TEDSLinear",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateTEDSLinear_NT(1, kRaw, h, o, n, 3, 4);
       },
       {Num("TEDSLinear_Map_Method", zrfTypeI32, 1), Num("TEDSLinear_M", zrfTypeF64, 3),
        Num("TEDSLinear_B", zrfTypeF64, 4), Num("TEDSLinear_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"TEDSPieceWisePolynomial",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // Each row is a flat array of pairs, and the pair gets an index of its own:
         // Coefficients[1][1][0] is element 2 * 1 + 0 of pair1, the number 3. The size of that row
         // is 2, the number of pairs.
         return ZrfScaleCreateTEDSPieceWisePolynomial_NT(pairRows, pairCounts, 2, ranges, 2, kRaw, h, o, n);
       },
       {Num("TEDSPieceWisePolynomial_Coefficients_Size", zrfTypeU32, 2),
        Num("TEDSPieceWisePolynomial_Coefficients[0]_Size", zrfTypeU32, 1),
        Num("TEDSPieceWisePolynomial_Coefficients[0][0][0]", zrfTypeF64, 1),
        Num("TEDSPieceWisePolynomial_Coefficients[0][0][1]", zrfTypeF64, 0),
        Num("TEDSPieceWisePolynomial_Coefficients[1]_Size", zrfTypeU32, 2),
        Num("TEDSPieceWisePolynomial_Coefficients[1][0][0]", zrfTypeF64, 2),
        Num("TEDSPieceWisePolynomial_Coefficients[1][0][1]", zrfTypeF64, 1),
        Num("TEDSPieceWisePolynomial_Coefficients[1][1][0]", zrfTypeF64, 3),
        Num("TEDSPieceWisePolynomial_Coefficients[1][1][1]", zrfTypeF64, 2),
        Num("TEDSPieceWisePolynomial_Poly_Scale_Ranges_Size", zrfTypeU32, 2),
        Num("TEDSPieceWisePolynomial_Poly_Scale_Ranges[0]", zrfTypeF64, -10),
        Num("TEDSPieceWisePolynomial_Poly_Scale_Ranges[1]", zrfTypeF64, 0),
        Num("TEDSPieceWisePolynomial_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"SampleClockedPeriod",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateSampleClockedPeriod_NT(1, 2, h, o, n);
       },
       {Num("SampleClockedPeriod_First_Input_Source", zrfTypeU32, 1),
        Num("SampleClockedPeriod_Second_Input_Source", zrfTypeU32, 2)}},
      {"RosetteStrain",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // The orientation is the last argument, yet it is written before the three sources. The
         // sources differ (raw, 0 and 1), so a mix-up among them would show.
         return ZrfScaleCreateRosetteStrain_NT(1, 2, kRaw, 0, 1, h, o, n, 45);
       },
       {Num("RosetteStrain_Rosette_Type", zrfTypeU32, 1),
        Num("RosetteStrain_Rosette_Measurement_Type", zrfTypeU32, 2),
        Num("RosetteStrain_Gage_Orientation", zrfTypeF64, 45),
        Num("RosetteStrain_First_Input_Source", zrfTypeU32, 4294967295.0),
        Num("RosetteStrain_Second_Input_Source", zrfTypeU32, 0),
        Num("RosetteStrain_Third_Input_Source", zrfTypeU32, 1)}},
      {"CounterAdding",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         return ZrfScaleCreateCounterAdding_NT(4, kRaw, 0, h, o, n);
       },
       {Num("CounterAdding_Data_Type", zrfTypeU32, 4),
        Num("CounterAdding_First_Input_Source", zrfTypeU32, 4294967295.0),
        Num("CounterAdding_Second_Input_Source", zrfTypeU32, 0)}},
      {"Masking",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateMasking_NT(-7, 0, kRaw, h, o, n); },
       {Num("Masking_Sentinel_Value", zrfTypeI32, -7), Num("Masking_First_Input_Source", zrfTypeU32, 0),
        Num("Masking_Second_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"CounterStatus",
       [](uint64_t h, uint64_t o, uint64_t* n) {
         // The mask is stored as a U64, unlike the 32-bit input source after it.
         return ZrfScaleCreateCounterStatus_NT(0xF0F0, kRaw, h, o, n);
       },
       {Num("CounterStatus_Mask", zrfTypeU64, 0xF0F0),
        Num("CounterStatus_Input_Source", zrfTypeU32, 4294967295.0)}},
      {"Dividing",
       [](uint64_t h, uint64_t o, uint64_t* n) { return ZrfScaleCreateDividing_NT(5, 4, kRaw, 2, h, o, n); },
       {Num("Dividing_Numerator_Data_Type", zrfTypeI32, 5),
        Num("Dividing_Denominator_Data_Type", zrfTypeI32, 4),
        Num("Dividing_Numerator_Input_Source", zrfTypeU32, 4294967295.0),
        Num("Dividing_Denominator_Input_Source", zrfTypeU32, 2)}},
  };

  int channel = 0;
  for (const auto& c : cases) {
    // A fresh channel for each creator keeps the scale number at 0 and the property list free of
    // earlier scales.
    const uint64_t obj = Obj("/'g'/'c" + std::to_string(channel++) + "'");
    // Starts at 99 so that the expected 0 must have been written by the creator.
    uint64_t number = 99;
    ASSERT_EQ(0, c.create(h_, obj, &number)) << c.type;
    EXPECT_EQ(0u, number) << c.type;
    // These three properties lead the list for every scale type: the status, the number of scales
    // and the type name of scale 0.
    std::vector<Prop> expected = {Text("KX_Scaling_Status", "unscaled"),
                                  Num("KX_Number_Of_Scales", zrfTypeU32, 1),
                                  Text("KX_Scale[0]_Scale_Type", c.type)};
    // Copied by value because the cases are const and the name needs its prefix.
    for (Prop p : c.params) {
      p.name = "KX_Scale[0]_" + p.name;
      expected.push_back(p);
    }
    ExpectProps(expected, PropsOf(obj), c.type);
  }
}

// Follows the numbering through two scales in one view and then across a flush, where the count
// has to come from the file.
TEST_F(ScaleCreate, ScalesAreNumberedInOrderAndReachTheFile) {
  const uint64_t c = Obj("/'g'/'c'");
  uint64_t first = 99, second = 99;
  ASSERT_EQ(0, ZrfScaleCreateLinear_NT(kRaw, h_, c, &first, 2, 1));
  // The input source 0 refers to the linear scale created just before, which makes the two a
  // chain.
  ASSERT_EQ(0, ZrfScaleCreateReciprocal_NT(0, h_, c, &second));
  EXPECT_EQ(0u, first);
  EXPECT_EQ(1u, second);
  const std::vector<Prop> props = PropsOf(c);
  // The count is updated in place: it is still the second property, now 2, while the properties of
  // scale 1 are appended at the end.
  EXPECT_EQ(2.0, props[1].number);
  EXPECT_EQ("KX_Scale[1]_Reciprocal_Input_Source", props.back().name);

  // The property interface always reports the status as "scaled".
  uint64_t id = ZRF_OBJ_NONE;
  ASSERT_EQ(0, ZrfPropGetIdByNameU_NT("KX_Scaling_Status", &id, h_, c));
  // The library allocates the string that this pointer receives, so it is released through
  // ZrfMemFree_NT and not with free or delete.
  char* status = nullptr;
  ASSERT_EQ(0, ZrfPropGetU_NT(&status, h_, c, id));
  EXPECT_STREQ("scaled", status);
  ZrfMemFree_NT(reinterpret_cast<void**>(&status));

  // After the properties were written the next scale follows those in the
  // file, also for a new view object of the same channel.
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h_));
  uint64_t third = 99;
  // The path is looked up again after the flush. The view no longer supplies the first two scales,
  // but the new one still gets number 2; its input is scale 1.
  ASSERT_EQ(0, ZrfScaleCreateLinear_NT(1, h_, Obj("/'g'/'c'"), &third, 3, 0));
  EXPECT_EQ(2u, third);
}

// Each call but the last has exactly one bad argument, and all of them share the object and n. The
// checks that nothing changed must therefore run before the final call, which succeeds and adds a
// scale.
TEST_F(ScaleCreate, RefusalsLeaveTheObjectAsItWas) {
  const uint64_t c = Obj("/'g'/'c'");
  uint64_t n = 99;
  // 12345 is an id that was not handed out for any object in this view.
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfScaleCreateLinear_NT(kRaw, h_, 12345, &n, 1, 0));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfScaleCreateLinear_NT(kRaw, h_, c, nullptr, 1, 0));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfScaleCreatePolynomial_NT(nullptr, 2, kRaw, h_, c, &n));
  // The outer array is valid and its single row is null although its length is 1. The ranges are
  // null too, but with count 0, so it is the row that causes the refusal.
  const double* noRows[] = {nullptr};
  const uint32_t oneLength[] = {1};
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT,
            ZrfScaleCreatePieceWisePolynomial_NT(noRows, oneLength, 1, nullptr, 0, kRaw, h_, c, &n));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfScaleCreateReciprocal_NT(kRaw, 0xDEAD, c, &n));
  EXPECT_TRUE(PropsOf(c).empty());
  // A refused creator does not touch the output number, so it still has its start value.
  EXPECT_EQ(99u, n);
  // Empty arrays need no pointers.
  EXPECT_EQ(0, ZrfScaleCreatePolynomial_NT(nullptr, 0, kRaw, h_, c, &n));
}

// Covers both places the status can come from: the view, where it has just been set, and the file,
// when the view has no such property.
TEST_F(ScaleCreate, AnObjectHoldingScaledValuesTakesNoScale) {
  const uint64_t c = Obj("/'g'/'c'");
  uint64_t n = 99;
  ASSERT_EQ(0, ZrfPropSetU_NT("KX_Scaling_Status", ZRF_TYPE_STRING, "scaled", h_, c));
  EXPECT_EQ(ZRF_ERR_ALREADY_SCALED, ZrfScaleCreateLinear_NT(kRaw, h_, c, &n, 1, 0));
  // Changing the word back lifts the refusal. The scale then gets number 0, so the refused attempt
  // used up no number.
  ASSERT_EQ(0, ZrfPropSetU_NT("KX_Scaling_Status", ZRF_TYPE_STRING, "unscaled", h_, c));
  EXPECT_EQ(0, ZrfScaleCreateLinear_NT(kRaw, h_, c, &n, 1, 0));
  EXPECT_EQ(0u, n);

  // The file's word counts for a channel whose view does not say.
  ASSERT_EQ(0, ZrfPropSetU_NT("KX_Scaling_Status", ZRF_TYPE_STRING, "scaled", h_, Obj("/'g'/'d'")));
  // The flush moves the status of 'd' into the file; the lookup in the next call then yields an
  // object whose view lacks it.
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h_));
  EXPECT_EQ(ZRF_ERR_ALREADY_SCALED, ZrfScaleCreateLinear_NT(kRaw, h_, Obj("/'g'/'d'"), &n, 1, 0));
}

// The order of the steps carries this test. The strings of 's' are flushed and so are in the file,
// while the numbers of 'v' are still held by the handle when the creator is called.
TEST_F(ScaleCreate, AChannelWithStringsInTheFileTakesNoScaleAndTheHandleIsFlushed) {
  const char* words[] = {"a", "b"};
  ASSERT_EQ(0, ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 2, words, nullptr, h_, Obj("/'g'/'s'")));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h_));
  const int16_t values[] = {1, 2, 3};
  // No flush follows on purpose: the counts at the end can be right only if the creator itself
  // wrote these values out.
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I16, 3, values, h_, Obj("/'g'/'v'")));

  uint64_t n = 99;
  // The target is 's', but the flush it sets off covers the whole handle, including 'v', and
  // happens even though the call is refused.
  EXPECT_EQ(ZRF_ERR_NOT_SCALABLE, ZrfScaleCreateLinear_NT(kRaw, h_, Obj("/'g'/'s'"), &n, 1, 0));
  EXPECT_EQ(99u, n);
  // What the handle held went to the file first.
  uint64_t count = ZRF_COUNT_UNLIMITED;
  // Started from ZRF_COUNT_UNLIMITED, a value that cannot be mistaken for the expected 3.
  ASSERT_EQ(0, ZrfObjRawGetCnt_NT(&count, 0, 1, h_, Obj("/'g'/'v'")));
  EXPECT_EQ(3u, count);
  uint64_t bytes = 0;
  // Three int16_t values of 2 bytes each make 6 bytes.
  ASSERT_EQ(0, ZrfObjRawGetSizeAll_NT(&bytes, h_, Obj("/'g'/'v'")));
  EXPECT_EQ(6u, bytes);
}

// Writes a group to the file, reopens the file read-only and expects the creator to refuse with
// the read-only error although handle, object and arguments are all valid.
TEST_F(ScaleCreate, AReadOnlyHandleWritesNoScale) {
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h_));
  // The group has to exist in the file, or the path lookup through the second handle would have
  // nothing to find.
  Obj("/'g'");
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h_));
  // The writing handle is closed before the same file is opened again. From here on h_ is stale,
  // so Obj and PropsOf, which use it, no longer apply.
  Close(h_);
  const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  // The view of the new handle is filled from the file first; the lookup below works on what has
  // been read.
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, r));
  uint64_t g = ZRF_OBJ_NONE;
  // Asks for the id through r directly, because ids belong to the handle they were obtained from
  // and the Obj helper is tied to h_.
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g'", r, &g));
  uint64_t n = 99;
  EXPECT_EQ(ZRF_ERR_READ_ONLY, ZrfScaleCreateLinear_NT(kRaw, r, g, &n, 1, 0));
}

}  // namespace
