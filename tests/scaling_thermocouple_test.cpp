/*
 * Checks the thermocouple tables and the scaler built on them, which converts between degrees
 * Celsius and microvolts with a different polynomial for each stretch of the input. The first
 * tests pin down the table data: boundaries, range counts and some exact coefficients. The next
 * ones run the static conversion against reference values, then there and back over wide spans,
 * and then at the points where the choice of range matters. The last test goes through the factory
 * and scales whole records, so a failure there alone points to the scaler object and not to the
 * tables or the arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "scaling/smcu/Polynomial.h"
#include "scaling/smcu/ThermocoupleTables.h"
#include "scaling/smcu/tInputThermocoupleMultiRangePolynomialScaler.h"
#include "support/scaling_test_support.h"

using namespace nZARF_22_3::nKXSMCU100;
using scaling_test::Leaf;
using scaling_test::Records;
using scaling_test::ScaleDoubles;

namespace {

using tScaler = tInputThermocoupleMultiRangePolynomialScaler;

// Zero selects voltage to temperature. The value 1 is not the only one for the other direction:
// the last test passes -7 to the factory and expects voltage as well.
constexpr int32_t kToTemperature = 0;
constexpr int32_t kToVoltage = 1;

// An unknown code fails the test but does not end it, because EXPECT_NE carries on. The empty
// table is static so that the returned reference stays valid after the call.
const tThermocoupleTable& Table(uint32_t code) {
  const tThermocoupleTable* table = FindThermocoupleTable(code);
  EXPECT_NE(table, nullptr) << code;
  static const tThermocoupleTable kEmpty{};
  return table != nullptr ? *table : kEmpty;
}

TEST(ThermocoupleTables, TypesBoundariesAndRangeCounts) {
  // Boundaries are in the unit of the input: degrees for toVoltage, microvolts for toTemperature.
  // Type K, for example, splits its voltages at 0 and 20644, the latter being its output at 500
  // degrees.
  const struct {
    uint32_t code;
    char letter;
    std::vector<double> toVoltage;
    std::vector<double> toTemperature;
    bool exponential;
  } cases[] = {
      {10047, 'B', {630.615}, {2431}, false},
      {10055, 'E', {0}, {0}, false},
      {10072, 'J', {760}, {0, 42919}, false},
      {10073, 'K', {0}, {0, 20644}, true},
      {10077, 'N', {0}, {0, 20613}, false},
      {10082, 'R', {1064.18, 1664.5}, {1923, 13228, 19739}, false},
      {10085, 'S', {1064.18, 1664.5}, {1874, 11950, 17536}, false},
      {10086, 'T', {0}, {0}, false},
  };
  uint32_t count = 0;
  ThermocoupleTables(&count);
  EXPECT_EQ(count, 8u);
  for (const auto& c : cases) {
    const tThermocoupleTable& t = Table(c.code);
    EXPECT_EQ(t.letter, c.letter);
    const tThermocoupleRanges& up = t.temperatureToVoltage;
    const tThermocoupleRanges& down = t.voltageToTemperature;
    EXPECT_EQ(std::vector<double>(up.boundaries, up.boundaries + up.boundaryCount), c.toVoltage);
    EXPECT_EQ(std::vector<double>(down.boundaries, down.boundaries + down.boundaryCount),
              c.toTemperature);
    // Boundaries lie between ranges, so n of them need n + 1 polynomials: the three voltage
    // boundaries of type R give ranges 0 to 3.
    EXPECT_EQ(up.rangeCount, up.boundaryCount + 1) << c.letter;
    EXPECT_EQ(down.rangeCount, down.boundaryCount + 1) << c.letter;
    EXPECT_EQ(t.exponential != nullptr, c.exponential) << c.letter;
  }
  // 10048 directly follows the type B code, so this shows that the lookup wants an exact match and
  // returns null otherwise.
  EXPECT_EQ(FindThermocoupleTable(10048), nullptr);
}

// The leading coefficients of some rows, as the published tables give them
// once scaled to microvolts.
TEST(ThermocoupleTables, CoefficientsAtFullPrecision) {
  // Leading means lowest order first: values[0] is the constant term, which is 0 in the J and K
  // rows here but -3893.8168621 in the upper range of type B.
  const struct {
    uint32_t code;
    bool toVoltage;
    uint32_t range;
    std::vector<double> leading;
  } cases[] = {
      {10072, true, 0, {0, 50.381187815, 0.03047583693, -8.568106572e-05}},
      {10073, false, 1, {0, 0.02508355, 7.860106e-08, -2.503131e-10}},
      {10047, true, 1, {-3893.8168621, 28.57174747}},
  };
  for (const auto& c : cases) {
    const tThermocoupleTable& t = Table(c.code);
    const tThermocoupleRanges& r = c.toVoltage ? t.temperatureToVoltage : t.voltageToTemperature;
    // These two assertions must come before the row is indexed and its first values are copied,
    // since both arrays are reached through bare pointers.
    ASSERT_LT(c.range, r.rangeCount);
    const tThermocoupleCoefficients& row = r.ranges[c.range];
    ASSERT_GE(row.count, c.leading.size());
    // The comparison is exact, so a coefficient rounded to fewer digits fails even where the
    // converted values would hardly change.
    EXPECT_EQ(std::vector<double>(row.values, row.values + c.leading.size()), c.leading)
        << c.code << " range " << c.range;
  }
  const tThermocoupleExponential* e = Table(10073).exponential;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->a0, 118.5976);
  EXPECT_EQ(e->a1, -0.0001183432);
  EXPECT_EQ(e->a2, 126.9686);
}

// Values of the reference tables, which are rounded to the microvolt.
TEST(ThermocoupleScaler, TemperatureToVoltageMatchesReferenceTables) {
  const struct {
    uint32_t code;
    double celsius;
    double microvolts;
  } cases[] = {
      {10047, 250, 291},      {10047, 1000, 4834},  {10047, 1820, 13820}, {10055, -200, -8825},
      {10055, 100, 6319},     {10055, 1000, 76373}, {10072, -210, -8095}, {10072, 100, 5269},
      {10072, 760, 42919},    {10072, 1200, 69553}, {10073, -200, -5891}, {10073, 100, 4096},
      {10073, 500, 20644},    {10073, 1372, 54886}, {10077, -200, -3990}, {10077, 600, 20613},
      {10077, 1300, 47513},   {10082, -50, -226},   {10082, 1000, 10506}, {10082, 1200, 13228},
      {10082, 1768.1, 21103}, {10085, 250, 1874},   {10085, 1000, 9587},  {10085, 1664.5, 17536},
      {10086, -200, -5603},   {10086, 100, 4279},   {10086, 400, 20872},
  };
  for (const auto& c : cases) {
    // Rounding to whole microvolts accounts for up to 0.5 of the tolerance; only 0.1 is left for
    // the computation.
    EXPECT_NEAR(tScaler::Convert(Table(c.code), kToVoltage, c.celsius), c.microvolts, 0.6)
        << c.code << " at " << c.celsius;
  }
}

// The inverse functions agree with the tables within their stated error
// (at most 0.06 degrees) plus the tables' rounding.
TEST(ThermocoupleScaler, VoltageToTemperatureMatchesReferenceTables) {
  const struct {
    uint32_t code;
    double microvolts;
    double celsius;
    // In degrees, and wider where a microvolt is worth more. Type B gains only 2140 microvolts
    // between 250 and 700 degrees, about 4.8 per degree, so half a microvolt of rounding already
    // shifts the result by about 0.1. Type J at 0 must give exactly 0.
    double tolerance;
  } cases[] = {
      {10047, 291, 250, 0.2},      {10047, 2431, 700, 0.1},     {10047, 13820, 1820, 0.1},
      {10055, -8825, -200, 0.1},   {10055, 76373, 1000, 0.1},   {10072, 0, 0, 0},
      {10072, 5269, 100, 0.1},     {10072, 42919, 760, 0.1},    {10072, 69553, 1200, 0.1},
      {10073, -5891, -200, 0.1},   {10073, 4096, 100, 0.1},     {10073, 54886, 1372, 0.1},
      {10077, 20613, 600, 0.1},    {10077, 47513, 1300, 0.1},   {10082, 1923, 250, 0.2},
      {10082, 13228, 1200, 0.2},   {10082, 21103, 1768.1, 0.2}, {10085, 11950, 1200, 0.2},
      {10085, 17536, 1664.5, 0.2}, {10086, -5603, -200, 0.1},   {10086, 20872, 400, 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(tScaler::Convert(Table(c.code), kToTemperature, c.microvolts), c.celsius,
                c.tolerance)
        << c.code << " at " << c.microvolts;
  }
}

// Over each type's whole range, voltage and temperature conversions undo
// each other: a wrong coefficient or range would show somewhere.
TEST(ThermocoupleScaler, DirectionsAreInversesOverTheValidRanges) {
  const struct {
    uint32_t code;
    double from;
    double to;
  } cases[] = {{10047, 250, 1820},  {10055, -200, 1000},  {10072, -210, 1200},  {10073, -200, 1372},
               {10077, -200, 1300}, {10082, -50, 1768.1}, {10085, -50, 1768.1}, {10086, -200, 400}};
  for (const auto& c : cases) {
    const tThermocoupleTable& t = Table(c.code);
    double worst = 0;
    // A step of 0.25 has an exact binary form, so the sum does not drift. For an end of 1768.1 the
    // last value tried is 1768.0.
    for (double celsius = c.from; celsius <= c.to; celsius += 0.25) {
      const double back =
          tScaler::Convert(t, kToTemperature, tScaler::Convert(t, kToVoltage, celsius));
      worst = std::fmax(worst, std::fabs(back - celsius));
    }
    EXPECT_LT(worst, 0.06) << c.code;
  }
}

TEST(ThermocoupleScaler, RangeSelectionAndTheExponentialTerm) {
  const tThermocoupleTable& k = Table(10073);
  const tThermocoupleCoefficients& below = k.temperatureToVoltage.ranges[0];
  const tThermocoupleCoefficients& above = k.temperatureToVoltage.ranges[1];
  // 0 degrees is range 0, without the term.
  EXPECT_EQ(tScaler::Convert(k, kToVoltage, 0.0), 0.0);
  // Just above, range 1 plus the term, which joins range 0 smoothly.
  const double term = 118.5976 * std::exp(-0.0001183432 * std::pow(0.1 - 126.9686, 2));
  const double at01 = tScaler::Convert(k, kToVoltage, 0.1);
  EXPECT_NEAR(at01, EvaluatePolynomial(above.values, above.count, 0.1) + term, 1e-12);
  EXPECT_NEAR(at01, EvaluatePolynomial(below.values, below.count, 0.1), 0.001);
  // No term in the other direction, nor for other types.
  const tThermocoupleCoefficients& inverse = k.voltageToTemperature.ranges[1];
  EXPECT_EQ(tScaler::Convert(k, kToTemperature, 100.0),
            EvaluatePolynomial(inverse.values, inverse.count, 100.0));
  // A value on a boundary takes the lower range; above the last, the last.
  const tThermocoupleTable& r = Table(10082);
  const tThermocoupleRanges& down = r.voltageToTemperature;
  EXPECT_EQ(tScaler::Convert(r, kToTemperature, 13228.0),
            EvaluatePolynomial(down.ranges[1].values, down.ranges[1].count, 13228.0));
  // Shows that the two polynomials differ at this boundary; if they agreed, the check before it
  // could not tell which range was used.
  EXPECT_NE(tScaler::Convert(r, kToTemperature, 13228.0),
            EvaluatePolynomial(down.ranges[2].values, down.ranges[2].count, 13228.0));
  // 30000 is beyond the last boundary, 19739, so the last polynomial is extrapolated and the input
  // is not clamped or rejected.
  EXPECT_EQ(tScaler::Convert(r, kToTemperature, 30000.0),
            EvaluatePolynomial(down.ranges[3].values, down.ranges[3].count, 30000.0));
  // NaN compares false with every boundary, yet whichever range is taken, the result has to stay
  // NaN.
  EXPECT_TRUE(std::isnan(tScaler::Convert(r, kToTemperature, NAN)));
}

TEST(ThermocoupleScaler, ScalesSamplesInBothDirections) {
  const struct {
    uint32_t code;
    int32_t direction;
    std::vector<double> in;
    std::vector<double> out;
    // In the unit of the output: 0.6 microvolts towards voltage, 0.05 degrees towards temperature.
    double tolerance;
  } cases[] = {
      {10073, 1, {0, 100, 1000}, {0, 4096, 41276}, 0.6},
      {10073, -7, {100}, {4096}, 0.6},
      {10072, 0, {0, 42919}, {0, 760}, 0.05},
      {10086, 0, {-5603, 4279}, {-200, 100}, 0.05},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler =
        CreateInputThermocoupleMultiRangePolynomialScaler(c.code, c.direction, Leaf(), &status);
    // Stops the test on a failed creation, before the scaler is dereferenced.
    ASSERT_EQ(status, 0);
    const std::vector<double> out = ScaleDoubles(*scaler, Records(c.in));
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.out[i], c.tolerance) << c.code << " direction " << c.direction;
  }
}

}  // namespace
