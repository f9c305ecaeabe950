/*
 * Checks the sensor scalers against hand-computed values: RTD, thermistor, thermocouple, strain,
 * strain rosette, quarter-bridge completion, leakage resistance and the two TEDS curves. Most
 * tests obtain a scaler from a tMake callable or the Rosette helper, feed it packed double records
 * through a test leaf, and compare samples and status. The status is an in-out value: it starts at
 * 0, and once negative it turns later calls into no-ops, so tests that expect a failure start from
 * a fresh one. The remaining tests cover format support, byte marking of the stream, and the
 * properties a scale writes about itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/RosetteFormula.h"
#include "scaling/smcu/SensorStatus.h"
#include "scaling/smcu/tInputRTDScaler.h"
#include "scaling/smcu/tInputResistanceWithLeakageScaler.h"
#include "scaling/smcu/tInputRosetteStrainScaler.h"
#include "scaling/smcu/tInputStrainScaler.h"
#include "scaling/smcu/tInputTEDSLinearScaler.h"
#include "scaling/smcu/tInputTEDSPieceWisePolynomialScaler.h"
#include "scaling/smcu/tInputThermistorScaler.h"
#include "scaling/smcu/tInputThermocoupleMultiRangePolynomialScaler.h"
#include "scaling/smcu/tSoftwareQuarterBridgeCompletionScaler.h"
#include "support/scaling_test_support.h"
#include "support/text_scale_writer_test_support.h"
#include "zarf_errors.h"

using namespace nKXMSRL100;
using namespace nZARF_22_3::nKXSMCU100;
using scaling_test::Leaf;
using scaling_test::Records;
using scaling_test::ScaleDoubles;

namespace {

using tMake = std::function<std::unique_ptr<iScaler>(int32_t*)>;

// The answer expected from the leakage scaler once the measured resistance reaches or exceeds the
// leakage, where the parallel-resistance formula has no finite positive result.
constexpr double kHuge = std::numeric_limits<double>::max();

// A platinum RTD of 100 ohm driven with 1 mA.
constexpr double kRtdA = 3.9083e-3;
constexpr double kRtdB = -5.775e-7;
// Applies below 0 degrees only; RtdResistance drops this term at and above 0.
constexpr double kRtdC = -4.183e-12;

// The lambda copies configuration and lead because it runs after this function has returned. It
// also builds a new Leaf on each call, so one tMake can be called repeatedly and each scaler gets
// its own input.
tMake Rtd(int32_t configuration, double lead = 0.0) {
  return [=](int32_t* s) {
    return CreateInputRTDScaler(0.001, 100, kRtdA, kRtdB, kRtdC, lead, configuration, Leaf(), s);
  };
}

// The resistance of that RTD at t degrees Celsius.
double RtdResistance(double t) {
  // The Callendar-Van Dusen equation has its cubic term below 0 degrees only. At -100 the factor
  // is 1 - 0.39083 - 0.005775 - 0.00083660, which gives about 60.256 ohm; the test divides by 1000
  // to get the volts seen at 1 mA.
  const double c = t < 0 ? kRtdC : 0.0;
  return 100 * (1 + kRtdA * t + kRtdB * t * t + c * (t - 100) * t * t * t);
}

// Steinhart-Hart coefficients that put a 10 kohm thermistor at 298.15 K.
constexpr double kThermB = 2.378e-4;
constexpr double kThermC = 1.0e-7;
// Must stay above kThermA, whose initializer reads it; objects of namespace scope in one file are
// initialized in the order they are declared.
const double kThermL = std::log(10000.0);
// Solves 1/T = A + B ln R + C (ln R)^3 for A at R = 10000 and T = 298.15. With the 273.15 offset
// passed below, a correctly recovered 10 kohm therefore reads exactly 25 degrees.
const double kThermA = 1 / 298.15 - kThermB * kThermL - kThermC * kThermL * kThermL * kThermL;

// The fixed 10000 is the reference resistance, used with voltage excitation, and happens to equal
// the thermistor's own value at 25 degrees. That is why half of the 5 V excitation, 2.5 V, is the
// input for 25 degrees.
tMake Thermistor(int32_t configuration, uint32_t excitationType, double excitation, double lead) {
  return [=](int32_t* s) {
    return CreateInputThermistorScaler(configuration, excitationType, excitation, 10000, lead,
                                       kThermA, kThermB, kThermC, 273.15, Leaf(), s);
  };
}

// Takes its arguments in the order of the factory: Poisson ratio, gage resistance, lead
// resistance, initial bridge voltage, gage factor, gain adjustment, excitation voltage. They are
// all plain doubles, so a swapped pair would still compile.
tMake Strain(uint32_t configuration, double nu, double rg, double rl, double v0, double gf,
             double g, double vex) {
  return [=](int32_t* s) {
    return CreateInputStrainScaler(configuration, nu, rg, rl, v0, gf, g, vex, Leaf(), s);
  };
}

TEST(SensorScalers, FormulasOnDoubles) {
  const double v = -0.001;  // a bridge output, for the strain rows
  // The lead wire factor 1 + rl / rg for 10 ohm leads on a 350 ohm gage, about 1.02857. It
  // multiplies the expected strain in the rows that have leads.
  const double lf = 1 + 10.0 / 350;
  const struct {
    const char* name;
    tMake make;
    // What the leaf delivers. For the RTD and thermistor rows these are volts: with 1 mA and 1 ohm
    // leads, 0.102 V is 102 ohm, and two-wire takes off two leads to reach 100, while three-wire
    // takes off one from 0.101 V. With voltage excitation, V gives 10000 V / (5 - V), so 5 * 10010
    // / 20010 is 10010 ohm, less one 10 ohm lead.
    std::vector<double> in;
    // One value per input. For strain, the bridge ratio is (v - v0) / vex: the row with an offset
    // has (-0.002 - 0.0005) / 2.5 = -0.001, and -2 * -0.001 / 2 = 0.001 is then multiplied by the
    // lead factor and the gain 1.5. For leakage 1000, a reading of 500 gives 500 * 1000 / (1000 -
    // 500) = 1000.
    std::vector<double> out;
    // Largest allowed absolute difference; 0 demands the exact double. The RTD rows are looser
    // because their expected temperatures are rounded or, below R0, have to be recovered from a
    // quartic curve.
    double tolerance;
  } cases[] = {
      {"RTD at and above R0", Rtd(4), {0.1, 0.13851, 0.2}, {0, 100.012, 266.348}, 0.001},
      {"RTD below R0",
       Rtd(4),
       {RtdResistance(-200) / 1000, RtdResistance(-100) / 1000, RtdResistance(-10) / 1000},
       {-200, -100, -10},
       0.02},
      // 0 ohm is about -242 degrees on this curve; negative resistances count as 0.
      {"RTD negative resistance", Rtd(4), {0, -0.05}, {-242.03, -242.03}, 0.01},
      {"RTD two-wire", Rtd(2, 1), {0.102}, {0}, 1e-9},
      {"RTD three-wire", Rtd(3, 1), {0.101}, {0}, 1e-9},
      {"RTD other configuration keeps the leads", Rtd(4, 1), {0.1}, {0}, 1e-9},
      {"thermistor current excitation", Thermistor(4, 0, 1e-4, 10), {1.0}, {25}, 1e-9},
      {"thermistor current two-wire", Thermistor(2, 0, 1e-4, 10), {1.002}, {25}, 1e-9},
      {"thermistor current three-wire", Thermistor(3, 0, 1e-4, 10), {1.001}, {25}, 1e-9},
      {"thermistor voltage excitation", Thermistor(4, 10322, 5, 10), {2.5}, {25}, 1e-9},
      {"thermistor voltage two-wire makes no correction",
       Thermistor(2, 10322, 5, 10),
       {2.5},
       {25},
       1e-9},
      {"thermistor voltage three-wire",
       Thermistor(3, 10322, 5, 10),
       {5.0 * 10010 / 20010},
       {25},
       1e-9},
      {"thermistor negative resistance is 0 ohm", Thermistor(4, 0, 1e-4, 0), {-1}, {-273.15}, 1e-9},
      {"strain 10183", Strain(10183, 0.3, 350, 0, 0, 2, 1, 1), {v}, {0.0005}, 1e-15},
      {"strain 10184", Strain(10184, 0.3, 350, 0, 0, 2, 1, 1), {v}, {0.002 / 2.6}, 1e-15},
      {"strain 10185", Strain(10185, 0.3, 350, 0, 0, 2, 1, 1), {v}, {0.002 / 2.5986}, 1e-15},
      {"strain 10188", Strain(10188, 0.3, 350, 10, 0, 2, 1, 1), {v}, {0.004 * lf / 2.5972}, 1e-15},
      {"strain 10189", Strain(10189, 0.3, 350, 0, 0, 2, 1, 1), {v}, {0.001}, 1e-15},
      {"strain 10189 with leads, offset, excitation and gain",
       Strain(10189, 0.3, 350, 10, 0.0005, 2, 1.5, 2.5),
       {-0.002},
       {0.001 * lf * 1.5},
       1e-15},
      {"strain 10271", Strain(10271, 0.3, 350, 10, 0, 2, 1, 1), {v}, {0.004 * lf / 1.996}, 1e-15},
      {"strain 10272", Strain(10272, 0.3, 350, 10, 0, 2, 1, 1), {v}, {0.004 * lf / 1.996}, 1e-15},
      {"strain without a formula", Strain(12345, 0.3, 350, 10, 0, 2, 1, 1), {v}, {v}, 0},
      {"quarter-bridge completion",
       [](int32_t* s) { return CreateSoftwareQuarterBridgeCompletionScaler(350, Leaf(), s); },
       {350, 1050, 0, -1},
       {0, -0.25, 0.5, 0.5},
       0},
      {"resistance with leakage",
       [](int32_t* s) { return CreateInputResistanceWithLeakageScaler(1000, Leaf(), s); },
       {500, 1000, 2000, 0, 250},
       {1000, kHuge, kHuge, 0, 1000.0 / 3},
       1e-12},
      {"TEDS linear 0",
       [](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 0, Leaf(), s); },
       {4},
       {9},
       0},
      {"TEDS linear 1",
       [](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 1, Leaf(), s); },
       {4},
       {0.4},
       0},
      {"TEDS linear 2",
       [](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 2, Leaf(), s); },
       {4},
       {1.5},
       0},
      {"TEDS linear 3",
       [](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 3, Leaf(), s); },
       {4},
       {1 / 1.5},
       0},
      // Range 0 is v, range 1 the constant 5, range 2 is 2 v^2 + 1 and range 3
      // has no pairs.
      {"TEDS piecewise polynomial",
       [](int32_t* s) {
         // The first list holds the start of each range and the second one row per range, made of
         // coefficient and exponent pairs. A start belongs to its own range, so 10 gives 5; 20.5
         // gives 2 * 420.25 + 1 = 841.5; -3 lies below the first start and still uses row 0; 31
         // hits the empty row and sums to 0.
         return CreateInputTEDSPieceWisePolynomialScaler(
             {0, 10, 20, 30}, {{1, 1}, {5, 0}, {2, 2, 1, 0}, {}}, Leaf(), s);
       },
       {-3, 4, 10, 12, 20.5, 31},
       {-3, 4, 5, 5, 841.5, 0},
       0},
      {"TEDS piecewise polynomial, fractional exponent",
       [](int32_t* s) {
         // Exponents need not be whole numbers: 3 * 16^0.5 = 12.
         return CreateInputTEDSPieceWisePolynomialScaler({0}, {{3, 0.5}}, Leaf(), s);
       },
       {16},
       {12},
       0},
      {"TEDS piecewise polynomial, one range more than rows",
       [](int32_t* s) {
         // The range starting at 20 has no row, so 25 falls back to the last row and gives 7, the
         // same as 15.
         return CreateInputTEDSPieceWisePolynomialScaler({0, 10, 20}, {{1, 1}, {7, 0}}, Leaf(), s);
       },
       {5, 15, 25},
       {5, 7, 7},
       0},
      {"TEDS piecewise polynomial, many ranges, one row",
       [](int32_t* s) {
         // The same fallback with a single row: 35 lies in the fourth range but is still evaluated
         // as v.
         return CreateInputTEDSPieceWisePolynomialScaler({0, 10, 20, 30}, {{1, 1}}, Leaf(), s);
       },
       {35, -5},
       {35, -5},
       0},
      {"TEDS piecewise polynomial without rows passes through",
       [](int32_t* s) {
         // With no rows at all the value comes back unchanged, which differs from an empty row,
         // whose result is 0.
         return CreateInputTEDSPieceWisePolynomialScaler({0, 1}, {}, Leaf(), s);
       },
       {3, -2},
       {3, -2},
       0},
      {"TEDS piecewise polynomial without ranges uses row 0",
       [](int32_t* s) {
         // Without range starts there is nothing to select by, so row 0 serves all values and {9,
         // 0} is ignored: 50 gives 100, not 9.
         return CreateInputTEDSPieceWisePolynomialScaler({}, {{2, 1}, {9, 0}}, Leaf(), s);
       },
       {-5, 50},
       {-10, 100},
       0},
  };
  // The ASSERT checks guard what follows them: a null scaler would be dereferenced, and a result
  // of another length would be indexed past its end. The name is streamed into each message, since
  // the loop would otherwise hide which row failed.
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    ASSERT_NE(scaler, nullptr) << c.name;
    ASSERT_EQ(status, 0) << c.name;
    const std::vector<double> out = ScaleDoubles(*scaler, Records(c.in));
    ASSERT_EQ(out.size(), c.out.size()) << c.name;
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_NEAR(out[k], c.out[k], c.tolerance) << c.name << " [" << k << "]";
  }
}

// The one-input sensor scalers, each over the test leaf.
struct tSensorCase {
  const char* name;
  tMake make;
};

// Holds the recipes rather than finished scalers, so each test builds its own and no status or
// state carries over. The list is a function-local static, built at the first call, which keeps
// the returned reference valid.
const std::vector<tSensorCase>& OneInputSensors() {
  static const std::vector<tSensorCase> cases = {
      {"RTD", Rtd(2, 1)},
      {"thermistor", Thermistor(3, 10322, 5, 10)},
      {"thermocouple",
       [](int32_t* s) {
         return CreateInputThermocoupleMultiRangePolynomialScaler(10073, 1, Leaf(), s);
       }},
      {"strain", Strain(10189, 0.3, 350, 0, 0, 2, 1, 1)},
      {"quarter-bridge completion",
       [](int32_t* s) { return CreateSoftwareQuarterBridgeCompletionScaler(350, Leaf(), s); }},
  };
  return cases;
}

// The two queries treat an unsupported format differently: IsFormatSupported answers false and
// leaves the status at 0, while GetSampleSize returns 0 and sets ZRF_ERR_SCALER_29997.
TEST(SensorScalers, OwnFormatsSizesAndUnsupportedFormat) {
  const struct {
    uint32_t format;
    bool supported;
    uint32_t size;
  } formats[] = {{2, true, 8},  {5, true, 2},   {6, true, 4},   {7, true, 4},  {11, true, 2},
                 {3, false, 0}, {14, false, 0}, {18, false, 0}, {0, false, 0}, {99, false, 0}};
  for (const auto& sensor : OneInputSensors()) {
    int32_t status = 0;
    auto scaler = sensor.make(&status);
    ASSERT_EQ(status, 0) << sensor.name;
    for (const auto& f : formats) {
      // Fresh for each format, because the error left by GetSampleSize would make the queries for
      // the next format no-ops. The order below matters as well: the status is checked for 0
      // before GetSampleSize may set it.
      int32_t s = 0;
      EXPECT_EQ(scaler->IsFormatSupported(f.format, &s), f.supported) << sensor.name << f.format;
      EXPECT_EQ(s, 0) << sensor.name << " " << f.format;
      EXPECT_EQ(scaler->GetSampleSize(f.format, &s), f.size) << sensor.name << " " << f.format;
      EXPECT_EQ(s, f.supported ? 0 : ZRF_ERR_SCALER_29997) << sensor.name << " " << f.format;
    }
  }
}

// For formats 6 and 7 the sensor formula is skipped and the leaf's values arrive as 32-bit
// integers, so the same three numbers are expected from an RTD as from a strain gage.
TEST(SensorScalers, IntegerFormatsPassTheInputAndOthersFail) {
  const auto raw = Records({7, 1000, 3});
  for (const auto& sensor : OneInputSensors()) {
    for (uint32_t format : {6u, 7u}) {
      int32_t status = 0;
      auto scaler = sensor.make(&status);
      // Filled with a pattern that differs from the expected values, so a sample that was never
      // written shows up.
      std::vector<uint32_t> out(3, 0xDEADBEEF);
      const uint8_t* buffers[] = {raw.data()};
      const uint32_t widths[] = {scaling_test::kRecordWidth};
      scaler->Scale(out.data(), 4, buffers, widths, 0, 3, format, &status);
      EXPECT_EQ(status, 0) << sensor.name;
      EXPECT_EQ(out, (std::vector<uint32_t>{7, 1000, 3})) << sensor.name << " " << format;
    }
    int32_t status = 0;
    auto scaler = sensor.make(&status);
    std::vector<uint8_t> out(3 * 8, 0xAB);
    const uint8_t* buffers[] = {raw.data()};
    const uint32_t widths[] = {scaling_test::kRecordWidth};
    // A refused format must leave the output untouched as well as set the status, hence the 0xAB
    // fill compared afterwards.
    scaler->Scale(out.data(), 8, buffers, widths, 0, 3, kFormatInt64, &status);
    EXPECT_EQ(status, ZRF_ERR_SCALER_29997) << sensor.name;
    EXPECT_EQ(out, std::vector<uint8_t>(3 * 8, 0xAB)) << sensor.name;
  }
}

// These three scalers have no format list of their own and forward the question to their input.
// The leaf is set up for formats 2 and 18, so 18 is supported here although the sensors in
// OneInputSensors refuse it, and 7 is refused although they accept it.
TEST(SensorScalers, PassThroughScalersAnswerWithTheirInput) {
  const tMake makes[] = {
      [](int32_t* s) {
        return CreateInputResistanceWithLeakageScaler(1000, Leaf(0, {2, 18}), s);
      },
      [](int32_t* s) {
        return CreateInputTEDSLinearScaler(2, 1, 0, Leaf(0, {2, 18}), s);
      },
      [](int32_t* s) {
        return CreateInputTEDSPieceWisePolynomialScaler({0}, {{1, 1}}, Leaf(0, {2, 18}), s);
      },
  };
  for (const auto& make : makes) {
    int32_t status = 0;
    auto scaler = make(&status);
    EXPECT_TRUE(scaler->IsFormatSupported(2, &status));
    EXPECT_TRUE(scaler->IsFormatSupported(18, &status));
    EXPECT_FALSE(scaler->IsFormatSupported(7, &status));
    EXPECT_EQ(scaler->GetSampleSize(2, &status), 8u);
    EXPECT_EQ(status, 0);
  }
}

// Follows from forwarding the question: with no input set there is nobody to ask, so the answer is
// false with a status of its own.
TEST(SensorScalers, ResistanceWithoutInputCannotAnswer) {
  tInputResistanceWithLeakageScaler scaler;
  int32_t status = 0;
  EXPECT_FALSE(scaler.IsFormatSupported(2, &status));
  EXPECT_EQ(status, kStatusNoInputToAsk);
  EXPECT_EQ(status, -29998);
}

// Formats other than doubles pass the input's samples, without a status.
TEST(SensorScalers, CalibrationCurvesPassOtherFormats) {
  // The parameters are chosen so that an applied curve would show. With leakage 5, an input of 9
  // would become kHuge; {1, 2} would turn 9 into 81; and map method 9 is unknown, which fails on
  // doubles. Getting 9 and 10 back with status 0 proves the curve was not evaluated.
  const tMake makes[] = {
      [](int32_t* s) { return CreateInputResistanceWithLeakageScaler(5, Leaf(), s); },
      [](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 9, Leaf(), s); },
      [](int32_t* s) {
        return CreateInputTEDSPieceWisePolynomialScaler({0}, {{1, 2}}, Leaf(), s);
      },
  };
  for (const auto& make : makes) {
    int32_t status = 0;
    auto scaler = make(&status);
    EXPECT_EQ(scaling_test::ScaleCounts(*scaler, Records({9, 10}), &status),
              (std::vector<uint32_t>{9, 10}));
    EXPECT_EQ(status, 0);
  }
}

// An unknown map method is accepted at construction and is reported when doubles are scaled. The
// values -1 and 4 sit directly outside the known methods 0 to 3.
TEST(SensorScalers, TEDSLinearUnknownMapMethodFailsOnDoubles) {
  for (int32_t method : {-1, 4, 100}) {
    int32_t status = 0;
    auto scaler = CreateInputTEDSLinearScaler(2, 1, method, Leaf(), &status);
    ASSERT_EQ(status, 0);
    ScaleDoubles(*scaler, Records({4}), 0, 1, &status);
    EXPECT_EQ(status, -229710) << method;
  }
}

// Records of three doubles: the strains of gages 1, 2 and 3.
constexpr uint32_t kGageRecord = 24;

// Packs the strains without gaps, gage 1 at byte 0, gage 2 at 8 and gage 3 at 16 of each record.
// Gage() relies on this layout.
std::vector<uint8_t> GageRecords(const std::vector<std::array<double, 3>>& strains) {
  std::vector<uint8_t> raw(strains.size() * kGageRecord);
  for (size_t k = 0; k < strains.size(); ++k)
    std::memcpy(raw.data() + k * kGageRecord, strains[k].data(), kGageRecord);
  return raw;
}

// Reads the double at byte 8 * index of a gage record, so index must be 0, 1 or 2 to stay within
// the 24 bytes.
std::unique_ptr<iScaler> Gage(uint32_t index) {
  return std::make_unique<scaling_test::tTestLeaf>(0, 8 * index);
}

// With third set to false the scaler gets a null third input, which is acceptable for rosette
// 15970 and an error for 15968 and 15969.
std::unique_ptr<iScaler> Rosette(uint32_t rosette, uint32_t measurement, double degrees,
                                 int32_t* status, bool third = true) {
  return CreateInputRosetteStrainScaler(rosette, measurement, Gage(0), Gage(1),
                                        third ? Gage(2) : nullptr, degrees, status);
}

// Passes a single raw buffer of 24-byte records. Nothing here is specific to rosettes: the no-op
// test runs the one-input scalers through it too. The caller must provide room for count samples
// placed stride bytes apart.
void ScaleRosette(iScaler& scaler, const std::vector<uint8_t>& raw, void* out, uint32_t stride,
                  uint64_t first, uint64_t count, uint32_t format, int32_t* status) {
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kGageRecord};
  scaler.Scale(out, stride, buffers, widths, first, count, format, status);
}

TEST(RosetteStrainScaler, EveryFormula) {
  // Three strain states, as the gages of each rosette read them:
  // uniaxial (100 along 0 degrees), pure shear (gamma 200) and a general one.
  const double s3 = std::sqrt(3.0);
  const struct {
    uint32_t rosette;
    uint32_t measurement;
    // The readings fit gages at 0, 45 and 90 degrees for 15968, and at 0, 60 and 120 for 15969. A
    // strain of 100 along 0 reads 100 cos^2 45 = 50 on the second gage of the former and 100 cos^2
    // 60 = 25 on that of the latter; a shear of 200 reads 200 sin 60 cos 60 = 50 sqrt(3).
    std::array<double, 3> e;
    // Gage orientation, which matters to the rows for 15974, 15975 and 15976. For principal
    // strains 300 and 100 at 60 degrees, 15974 gives 300 * 0.25 + 100 * 0.75 = 150 and 15975 gives
    // 300 * 0.75 + 100 * 0.25 = 250; their sum stays 400.
    double degrees;
    double out;
  } cases[] = {
      {15968, 15971, {100, 50, 0}, 0, 100},
      {15968, 15972, {100, 50, 0}, 0, 0},
      {15968, 15973, {100, 50, 0}, 0, 0},
      {15968, 15971, {0, 100, 0}, 0, 100},
      {15968, 15972, {0, 100, 0}, 0, -100},
      {15968, 15973, {0, 100, 0}, 0, 45},
      {15968, 15978, {0, 100, 0}, 0, 90},
      {15968, 15977, {300, 200, 100}, 0, 200},
      {15968, 15974, {300, 200, 100}, 0, 300},
      {15968, 15975, {300, 200, 100}, 0, 100},
      {15968, 15974, {0, 100, 0}, 45, 100},
      {15968, 15975, {0, 100, 0}, 45, -100},
      {15968, 15976, {0, 100, 0}, 0, 200},
      {15968, 15976, {300, 200, 100}, 45, -200},
      {15969, 15971, {100, 25, 25}, 0, 100},
      {15969, 15972, {100, 25, 25}, 0, 0},
      {15969, 15973, {100, 25, 25}, 0, 0},
      {15969, 15977, {100, 25, 25}, 0, 100},
      {15969, 15971, {0, 50 * s3, -50 * s3}, 0, 100},
      {15969, 15972, {0, 50 * s3, -50 * s3}, 0, -100},
      {15969, 15973, {0, 50 * s3, -50 * s3}, 0, 45},
      {15969, 15978, {0, 50 * s3, -50 * s3}, 0, 90},
      {15969, 15976, {0, 50 * s3, -50 * s3}, 0, 200},
      {15969, 15974, {0, 50 * s3, -50 * s3}, 45, 100},
      {15969, 15975, {0, 50 * s3, -50 * s3}, 45, -100},
      {15969, 15974, {100, 25, 25}, 90, 0},
      {15969, 15975, {100, 25, 25}, 90, 100},
      {15969, 15976, {100, 25, 25}, 45, -100},
      {15970, 15971, {300, 100, 0}, 0, 300},
      {15970, 15972, {300, 100, 0}, 0, 100},
      {15970, 15973, {300, 100, 0}, 0, 0},
      {15970, 15974, {300, 100, 0}, 60, 150},
      {15970, 15975, {300, 100, 0}, 60, 250},
      {15970, 15976, {300, 100, 0}, 45, -200},
      {15970, 15977, {300, 100, 0}, 0, 200},
      {15970, 15978, {300, 100, 0}, 0, 45},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = Rosette(c.rosette, c.measurement, c.degrees, &status);
    ASSERT_EQ(status, 0) << c.rosette << "/" << c.measurement;
    double out = -1;
    ScaleRosette(*scaler, GageRecords({c.e}), &out, 8, 0, 1, kFormatDouble, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(out, c.out, 1e-9) << c.rosette << "/" << c.measurement << " at " << c.degrees;
  }
}

TEST(RosetteStrainScaler, WorksInBlocksOverTheRequestedRecords) {
  constexpr uint64_t kRecords = 2600;
  constexpr uint64_t kFirst = 100;
  std::vector<std::array<double, 3>> strains;
  // Gage 1 counts the records, so each output identifies the record it came from, and a block that
  // starts at the wrong place is noticed. Gage 3 varies too, although the two-gage rosette must
  // ignore it.
  for (uint64_t k = 0; k < kRecords; ++k) strains.push_back({double(k), 1.0, double(k % 7)});
  const auto raw = GageRecords(strains);
  int32_t status = 0;
  // The maximum shear strain of the two-gage rosette is e1 - e2.
  auto scaler = Rosette(15970, 15977, 0, &status);
  // Every other double of the output, to see the stride kept.
  std::vector<double> out(2 * (kRecords - kFirst), -7);
  // A stride of 16 bytes puts results in the even elements and leaves the odd ones at -7. Scaling
  // starts at record 100, so the first result is 100 - 1 = 99.
  ScaleRosette(*scaler, raw, out.data(), 16, kFirst, kRecords - kFirst, kFormatDouble, &status);
  ASSERT_EQ(status, 0);
  for (uint64_t k = 0; k < kRecords - kFirst; ++k) {
    ASSERT_EQ(out[2 * k], double(kFirst + k) - 1.0) << k;
    ASSERT_EQ(out[2 * k + 1], -7) << k;
  }
}

// A rosette differs from the one-input sensors here: integer formats do not pass an input through
// but write zeros of the sample's width, and 14, 18 and 3 write nothing and still leave the status
// at 0. IsFormatSupported denies all of them.
TEST(RosetteStrainScaler, IntegerFormatsWriteZeros) {
  const auto raw = GageRecords({{1, 2, 3}, {4, 5, 6}});
  const struct {
    uint32_t format;
    size_t zeroBytes;
  } cases[] = {{5, 2}, {11, 2}, {6, 4}, {7, 4}, {14, 0}, {18, 0}, {3, 0}};
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = Rosette(15968, 15971, 0, &status);
    std::vector<uint8_t> out(16, 0xAB);
    ScaleRosette(*scaler, raw, out.data(), 8, 0, 2, c.format, &status);
    EXPECT_EQ(status, 0) << c.format;
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i], i % 8 < c.zeroBytes ? 0 : 0xAB) << c.format << " byte " << i;
    EXPECT_EQ(scaler->IsFormatSupported(c.format, &status), false) << c.format;
  }
  int32_t status = 0;
  EXPECT_TRUE(Rosette(15968, 15971, 0, &status)->IsFormatSupported(2, &status));
}

// The missing formula is reported ahead of the missing gage: the row {0, 0, false} lacks both and
// expects kStatusNoSensorModel.
TEST(RosetteStrainScaler, CombinationsWithoutFormulaOrGageFailConstruction) {
  const struct {
    uint32_t rosette;
    uint32_t measurement;
    bool third;
    int32_t status;
  } cases[] = {
      {15971, 15971, true, kStatusNoSensorModel},
      {15968, 15979, true, kStatusNoSensorModel},
      {15970, 0, true, kStatusNoSensorModel},
      {0, 0, false, kStatusNoSensorModel},
      {15968, 15971, false, kStatusMissingInput},
      {15969, 15977, false, kStatusMissingInput},
      {15970, 15977, false, 0},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    // A failed combination still returns an object, which the code below dereferences. This
    // differs from calling a factory with a status that is already negative, where the result is
    // null.
    auto scaler = Rosette(c.rosette, c.measurement, 0, &status, c.third);
    EXPECT_EQ(status, c.status) << c.rosette << "/" << c.measurement;
    if (c.status != 0) {
      // Nor can it be evaluated by a caller that ignores the status.
      int32_t again = 0;
      double out = -1;
      ScaleRosette(*scaler, GageRecords({{1, 2, 3}}), &out, 8, 0, 1, kFormatDouble, &again);
      EXPECT_EQ(again, c.status);
      EXPECT_EQ(out, -1);
    }
  }
  EXPECT_EQ(kStatusNoSensorModel, ZRF_ERR_NOT_SCALABLE);
}

TEST(RosetteStrainScaler, FormulaFollowsTheLastTypeSet) {
  int32_t status = 0;
  tInputRosetteStrainScaler scaler;
  scaler.SetInputs(Gage(0), Gage(1), Gage(2), &status);
  scaler.SetGageOrientation(90, &status);
  EXPECT_NEAR(scaler.GageOrientationRadians(), std::acos(-1.0) / 2, 1e-15);
  const auto raw = GageRecords({{300, 200, 100}});
  const struct {
    uint32_t rosette;
    uint32_t measurement;
    double out;
  } steps[] = {{15968, 15971, 300}, {15970, 15971, 300}, {15970, 15972, 200}, {15968, 15972, 100}};
  // Both setters run on one scaler with one status that is never reset, so the passing
  // combinations between two steps must not raise an error. The readings tell the formulas apart:
  // for 15972 the two-gage rosette takes gage 2 and gives 200, while 15968 gives 100.
  for (const auto& step : steps) {
    scaler.SetRosetteType(step.rosette, &status);
    scaler.SetMeasurementType(step.measurement, &status);
    double out = -1;
    ScaleRosette(scaler, raw, &out, 8, 0, 1, kFormatDouble, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(out, step.out, 1e-9) << step.rosette << "/" << step.measurement;
  }
}

TEST(ThermocoupleScaler, UnknownTypeFailsConstruction) {
  // 10074 lies directly above 10073, which other tests construct successfully; 0 and the largest
  // 32-bit value cover the extremes.
  for (uint32_t type : {0u, 10048u, 10074u, 0xFFFFFFFFu}) {
    int32_t status = 0;
    auto scaler = CreateInputThermocoupleMultiRangePolynomialScaler(type, 0, Leaf(), &status);
    EXPECT_EQ(status, kStatusNoSensorModel) << type;
  }
  // A scaler whose type was never set has nothing to evaluate either.
  tInputThermocoupleMultiRangePolynomialScaler scaler;
  int32_t status = 0;
  scaler.SetInput(Leaf(), &status);
  ScaleDoubles(scaler, Records({1}), 0, 1, &status);
  EXPECT_EQ(status, kStatusNoSensorModel);
}

// Every operation and every factory does nothing while the status is
// negative.
TEST(SensorScalers, NegativeStatusMakesEveryOperationANoOp) {
  std::vector<tMake> makes;
  for (const auto& sensor : OneInputSensors()) makes.push_back(sensor.make);
  makes.push_back([](int32_t* s) { return Rosette(15968, 15971, 30, s); });
  makes.push_back([](int32_t* s) { return CreateInputResistanceWithLeakageScaler(1, Leaf(), s); });
  makes.push_back([](int32_t* s) { return CreateInputTEDSLinearScaler(1, 0, 0, Leaf(), s); });
  makes.push_back([](int32_t* s) {
    return CreateInputTEDSPieceWisePolynomialScaler({0}, {{1, 1}}, Leaf(), s);
  });
  const auto raw = GageRecords({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  int index = 0;
  for (const auto& make : makes) {
    // The scaler is built with a good status first, so the no-ops below come from the negative
    // status and not from a scaler that could not work.
    int32_t status = 0;
    auto scaler = make(&status);
    ASSERT_NE(scaler, nullptr) << index;
    ASSERT_EQ(status, 0) << index;
    for (uint32_t format : {2u, 5u, 7u, 14u, 18u}) {
      // An arbitrary negative value that must come through all calls unchanged. The later checks
      // confirm that no call replaces it with an error of its own, even for formats that would
      // normally be refused.
      int32_t failed = -3;
      std::vector<uint8_t> out(3 * 8, 0xAB);
      ScaleRosette(*scaler, raw, out.data(), 8, 0, 3, format, &failed);
      EXPECT_EQ(out, std::vector<uint8_t>(3 * 8, 0xAB)) << index;
      EXPECT_FALSE(scaler->IsFormatSupported(format, &failed)) << index;
      EXPECT_EQ(scaler->GetSampleSize(format, &failed), 0u) << index;
      std::vector<uint8_t> mask(kGageRecord, 0);
      EXPECT_FALSE(scaler->MarkStreamData(0, mask.data(), &failed)) << index;
      EXPECT_EQ(mask, std::vector<uint8_t>(kGageRecord, 0));
      EXPECT_EQ(failed, -3) << index;
    }
    int32_t failed = -3;
    // Factories follow the same rule and return null rather than a half-built scaler, so callers
    // must check the status or the pointer before use.
    EXPECT_EQ(make(&failed), nullptr) << index;
    EXPECT_EQ(failed, -3) << index;
    ++index;
  }
}

TEST(SensorScalers, MarkStreamDataAsksTheInputs) {
  int32_t status = 0;
  auto rosette = Rosette(15968, 15971, 0, &status);
  std::vector<uint8_t> mask(kGageRecord, 0);
  EXPECT_TRUE(rosette->MarkStreamData(0, mask.data(), &status));
  // The three gages mark 8 bytes each at offsets 0, 8 and 16, which together fill the 24-byte
  // record. Asking for index 1 next finds no input that reads from it and returns false.
  EXPECT_EQ(mask, std::vector<uint8_t>(kGageRecord, 0xFF));
  EXPECT_FALSE(rosette->MarkStreamData(1, mask.data(), &status));
  auto rtd = Rtd(2, 1)(&status);
  std::vector<uint8_t> one(16, 0);
  EXPECT_TRUE(rtd->MarkStreamData(0, one.data(), &status));
  // The RTD has one leaf, so the first 8 bytes are marked and the other 8 stay 0.
  EXPECT_EQ(one, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                       0, 0, 0, 0}));
  EXPECT_EQ(status, 0);
}

// Records what a scale says about itself: doubles in full, arrays as
// whole numbers, rows only by name.
class tRecordingWriter : public scaling_test::tTextScaleWriter {
 public:
  void WriteDouble(const std::string& n, double v, int32_t*) override {
    char text[32];
    // Seventeen significant digits are enough to tell any two doubles apart, and the longest such
    // text, 24 characters, fits the buffer. Short values still print short, such as 0.001.
    snprintf(text, sizeof text, "%.17g", v);
    Put(n, text);
  }
  void WriteDoubleArray(const std::string& n, const std::vector<double>& v, int32_t*) override {
    std::string text;
    // The conversion to int drops fractions, so arrays compared through this writer should hold
    // whole numbers.
    for (double d : v) text += (text.empty() ? "" : ",") + std::to_string(int(d));
    Put(n, "[" + text + "]");
  }
  void WriteDoubleRows(const std::string& n, const std::vector<std::vector<double>>&,
                       int32_t*) override {
    Put(n, "rows");
  }

 private:
  // Adds one name=value line for each property, in the order written, so the test below checks the
  // order as well as the names and values.
  void Put(const std::string& name, const std::string& value) override {
    lines.push_back(name + "=" + value);
  }
};

TEST(SensorScalers, ScalesDescribeThemselvesWithTheirPropertyNames) {
  // The largest 32-bit unsigned value, written as the source of an input that is a plain leaf. The
  // rosette built without a third gage expects the same text for its null input.
  const std::string raw = "=4294967295";
  const struct {
    tMake make;
    std::vector<std::string> lines;
  } cases[] = {
      {[](int32_t* s) { return CreateInputRTDScaler(0.001, 100, 1, 2, 3, 0.5, 3, Leaf(), s); },
       {"Scale_Type=RTD", "RTD_Current_Excitation=0.001", "RTD_R0_Nominal_Resistance=100",
        "RTD_A=1", "RTD_B=2", "RTD_C=3", "RTD_Lead_Wire_Resistance=0.5",
        "RTD_Resistance_Configuration=3", "RTD_Input_Source" + raw}},
      {[](int32_t* s) {
         return CreateInputThermistorScaler(2, 10322, 5, 10000, 1, 2, 3, 4, 273.5, Leaf(), s);
       },
       {"Scale_Type=Thermistor", "Thermistor_Resistance_Configuration=2",
        "Thermistor_Excitation_Type=10322", "Thermistor_Excitation_Value=5",
        "Thermistor_R1_Reference_Resistance=10000", "Thermistor_Lead_Wire_Resistance=1",
        "Thermistor_A=2", "Thermistor_B=3", "Thermistor_C=4", "Thermistor_Temperature_Offset=273.5",
        "Thermistor_Input_Source" + raw}},
      {[](int32_t* s) {
         return CreateInputThermocoupleMultiRangePolynomialScaler(10072, -1, Leaf(), s);
       },
       {"Scale_Type=Thermocouple", "Thermocouple_Thermocouple_Type=10072",
        "Thermocouple_Scaling_Direction=-1", "Thermocouple_Input_Source" + raw}},
      {[](int32_t* s) {
         return CreateInputStrainScaler(10271, 0.5, 350, 1, 2, 3, 4, 5, Leaf(), s);
       },
       {"Scale_Type=Strain", "Strain_Configuration=10271", "Strain_Poisson_Ratio=0.5",
        "Strain_Gage_Resistance=350", "Strain_Lead_Wire_Resistance=1",
        "Strain_Initial_Bridge_Voltage=2", "Strain_Gage_Factor=3",
        "Strain_Bridge_Shunt_Calibration_Gain_Adjustment=4", "Strain_Voltage_Excitation=5",
        "Strain_Input_Source" + raw}},
      {[](int32_t* s) { return Rosette(15970, 15974, 30, s, false); },
       {"Scale_Type=RosetteStrain", "RosetteStrain_Rosette_Type=15970",
        "RosetteStrain_Rosette_Measurement_Type=15974", "RosetteStrain_Gage_Orientation=30",
        "RosetteStrain_First_Input_Source" + raw, "RosetteStrain_Second_Input_Source" + raw,
        "RosetteStrain_Third_Input_Source" + raw}},
      {[](int32_t* s) { return CreateSoftwareQuarterBridgeCompletionScaler(120, Leaf(), s); },
       {"Scale_Type=SoftwareQuarterBridgeCompletion",
        "SoftwareQuarterBridgeCompletion_Nominal_Resistance=120",
        "SoftwareQuarterBridgeCompletion_Input_Source" + raw}},
      {[](int32_t* s) { return CreateInputResistanceWithLeakageScaler(1e6, Leaf(), s); },
       {"Scale_Type=Resistance", "Resistance_Leakage=1000000", "Resistance_Input_Source" + raw}},
      {[](int32_t* s) { return CreateInputTEDSLinearScaler(2, 1, 3, Leaf(), s); },
       {"Scale_Type=TEDSLinear", "TEDSLinear_Map_Method=3", "TEDSLinear_M=2", "TEDSLinear_B=1",
        "TEDSLinear_Input_Source" + raw}},
      {[](int32_t* s) {
         // The coefficients are written element by element: the index gives the row, then the
         // pair, then 0 for the coefficient or 1 for the exponent. Each row's _Size counts pairs,
         // so {3, 4, 5, 6} has size 2.
         return CreateInputTEDSPieceWisePolynomialScaler({0, 5}, {{1, 2}, {3, 4, 5, 6}}, Leaf(), s);
       },
       {"Scale_Type=TEDSPieceWisePolynomial", "TEDSPieceWisePolynomial_Coefficients_Size=2",
        "TEDSPieceWisePolynomial_Coefficients[0]_Size=1",
        "TEDSPieceWisePolynomial_Coefficients[0][0][0]=1",
        "TEDSPieceWisePolynomial_Coefficients[0][0][1]=2",
        "TEDSPieceWisePolynomial_Coefficients[1]_Size=2",
        "TEDSPieceWisePolynomial_Coefficients[1][0][0]=3",
        "TEDSPieceWisePolynomial_Coefficients[1][0][1]=4",
        "TEDSPieceWisePolynomial_Coefficients[1][1][0]=5",
        "TEDSPieceWisePolynomial_Coefficients[1][1][1]=6",
        "TEDSPieceWisePolynomial_Poly_Scale_Ranges=[0,5]",
        "TEDSPieceWisePolynomial_Input_Source" + raw}},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    tRecordingWriter writer;
    // The scaler under test is the first scale handed to this writer and gets index 0; its leaves
    // receive no index of their own.
    EXPECT_EQ(writer.WriteInput(scaler.get(), &status), 0u);
    EXPECT_EQ(writer.lines, c.lines);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
