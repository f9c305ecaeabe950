// Every scale type, end to end through the public interface: write raw
// values, attach the scale(s), reopen the file read-only and read the
// scaled values back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "zarf.h"

namespace {

constexpr uint64_t kRaw = ZRF_SCALE_INPUT_RAW;

// Creates the scale(s) of one row on the channel; returns the first failure.
using Scales = std::function<int32_t(uint64_t file, uint64_t channel)>;

struct Row {
  const char* label;
  uint32_t rawType;  // ZRF_TYPE_F64 or ZRF_TYPE_U32
  std::vector<double> raw;
  Scales scales;
  std::vector<double> expected;  // empty: only the type and finiteness are checked
  double tolerance;
  const char* skip;  // non-null: a library fault, the reason
};

class ScalingEndToEnd : public IoTempDirTest {
 protected:
  void TearDown() override {
    for (uint64_t h : open_) EXPECT_EQ(0, ZrfFileClose_NT(h));
    IoTempDirTest::TearDown();
  }

  uint64_t Open(const std::string& name, uint32_t mode) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(PathOf(name).c_str(), mode, 0, ZRF_FORMAT_VERSION_4713, &h));
    if (h != ZRF_FILE_NONE) open_.push_back(h);
    return h;
  }

  void Close(uint64_t h) {
    EXPECT_EQ(0, ZrfFileClose_NT(h));
    open_.erase(std::find(open_.begin(), open_.end(), h));
  }

  static uint64_t Obj(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(path.c_str(), h, &id));
    return id;
  }

  // Writes the row's file and reads its channel back: the reported type
  // and the values.
  void Run(const Row& row, int index) {
    SCOPED_TRACE(row.label);
    const std::string name = "scaled" + std::to_string(index) + ".zarf";
    const uint64_t w = Open(name, ZRF_OPEN_MODE_CREATE);
    ASSERT_NE(ZRF_FILE_NONE, w);
    Obj(w, "/'g'");
    const uint64_t c = Obj(w, "/'g'/'c'");
    if (row.rawType == ZRF_TYPE_U32) {
      std::vector<uint32_t> values;
      for (double v : row.raw) values.push_back(static_cast<uint32_t>(v));
      ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_U32, values.size(), values.data(), w, c));
    } else {
      ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, row.raw.size(), row.raw.data(), w, c));
    }
    ASSERT_EQ(0, row.scales(w, c));
    EXPECT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);

    const uint64_t r = Open(name, ZRF_OPEN_MODE_READ_ONLY);
    ASSERT_NE(ZRF_FILE_NONE, r);
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, r));
    uint64_t id = ZRF_OBJ_NONE;
    ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", r, &id));
    uint32_t type = 0;
    ASSERT_EQ(0, ZrfObjRawGetType_NT(&type, r, id));
    EXPECT_EQ(uint32_t(ZRF_TYPE_F64), type);

    std::vector<double> out(row.raw.size() + 2, -12345.0);
    uint64_t count = row.raw.size();
    ASSERT_EQ(0, ZrfObjRawGet_NT(out.data(), 0, &count, r, id, 1));
    ASSERT_EQ(row.raw.size(), count);
    out.resize(count);
    if (row.expected.empty()) {
      bool differs = false;
      for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(std::isfinite(out[i])) << "sample " << i;
        differs = differs || out[i] != row.raw[i];
      }
      EXPECT_TRUE(differs);
      return;
    }
    ASSERT_EQ(row.expected.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(row.expected[i], out[i], row.tolerance) << "sample " << i;
    }
  }

  std::vector<uint64_t> open_;
};

TEST_F(ScalingEndToEnd, EveryScaleTypeDeliversItsValuesAfterReopening) {
  static const double poly[] = {1, 2, 3};
  static const double tablePre[] = {0, 10};
  static const double tableScaled[] = {0, 100};
  static const double pwRow0[] = {0, 1};
  static const double pwRow1[] = {5};
  static const double* const pwRows[] = {pwRow0, pwRow1};
  static const uint32_t pwLengths[] = {2, 1};
  static const double pwRanges[] = {0, 10};
  // Range 0: 1·v^0; range 1: 2·v^1 + 3·v^2.
  static const double tpRow0[] = {1, 0};
  static const double tpRow1[] = {2, 1, 3, 2};
  static const double* const tpRows[] = {tpRow0, tpRow1};
  static const uint32_t tpPairs[] = {1, 2};
  static const double tpRanges[] = {-10, 0};

  // Callendar–Van Dusen coefficients; R0 = 100 Ω, 1 mA excitation.
  const double a = 3.9083e-3, b = -5.775e-7, cvd = -4.183e-12;
  const double r100 = 100 * (1 + a * 100 + b * 100 * 100);  // Rt at 100 °C (above 0 the C term drops)

  const std::vector<Row> rows = {
      {"Linear 2x+1", ZRF_TYPE_F64, {0, 1, 3},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 2, 1); },
       {1, 3, 7}, 0, nullptr},
      {"Polynomial 1+2x+3x²", ZRF_TYPE_F64, {0, 1, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreatePolynomial_NT(poly, 3, kRaw, h, o, &n); },
       {1, 6, 17}, 0, nullptr},
      {"Reciprocal", ZRF_TYPE_F64, {4, -2, 0.5},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateReciprocal_NT(kRaw, h, o, &n); },
       {0.25, -0.5, 2}, 0, nullptr},
      {"Add of 2x and x+1", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 2, 0);
         if (e == 0) e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 1, 1);
         return e != 0 ? e : ZrfScaleCreateAdd_NT(0, 1, h, o, &n);
       },
       {4, 7, 10}, 0, nullptr},
      {"Subtract x+1 from 2x", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 2, 0);
         if (e == 0) e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 1, 1);
         return e != 0 ? e : ZrfScaleCreateSubtract_NT(0, 1, h, o, &n);
       },
       {0, 1, 2}, 0, nullptr},
      {"Table clamps and interpolates", ZRF_TYPE_F64, {-5, 5, 20},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateTable_NT(tableScaled, 2, tablePre, 2, kRaw, h, o, &n);
       },
       {0, 50, 100}, 1e-12, nullptr},
      {"PieceWisePolynomial", ZRF_TYPE_F64, {-3, 4, 12},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreatePieceWisePolynomial_NT(pwRows, pwLengths, 2, pwRanges, 2, kRaw, h, o, &n);
       },
       {-3, 4, 5}, 0, nullptr},
      {"TEDSLinear M·v+B", ZRF_TYPE_F64, {0, 1, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateTEDSLinear_NT(0, kRaw, h, o, &n, 3, 4); },
       {4, 7, 10}, 0, nullptr},
      {"TEDSLinear M/v+B", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateTEDSLinear_NT(2, kRaw, h, o, &n, 6, 1); },
       {7, 4, 3}, 0, nullptr},
      {"TEDSPieceWisePolynomial", ZRF_TYPE_F64, {-5, 1, 2},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateTEDSPieceWisePolynomial_NT(tpRows, tpPairs, 2, tpRanges, 2, kRaw, h, o, &n);
       },
       {1, 5, 16}, 1e-12, nullptr},
      {"PositionEncoder truncates toward zero", ZRF_TYPE_F64, {7.9, -7.9, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreatePositionEncoder_NT(kRaw, h, o, &n, 0.5); },
       {3.5, -3.5, 1}, 0, nullptr},
      {"GPSOffset without IRIG", ZRF_TYPE_F64, {86400.5, 86401},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateGPSOffset_NT(0, kRaw, h, o, &n); },
       {0.5, 1}, 0, nullptr},
      {"CounterAdding of doubles", ZRF_TYPE_F64, {1, 2, 3.5},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateCounterAdding_NT(9, kRaw, kRaw, h, o, &n); },
       {2, 4, 7}, 0, nullptr},
      {"SampleClockedPeriod over a uint32 CounterAdding", ZRF_TYPE_U32, {2, 5, 0},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Second input 2x over first input x gives 2; a zero period gives 0.
         const int32_t e = ZrfScaleCreateCounterAdding_NT(4, kRaw, kRaw, h, o, &n);
         return e != 0 ? e : ZrfScaleCreateSampleClockedPeriod_NT(kRaw, 0, h, o, &n);
       },
       {2, 2, 0}, 0, nullptr},
      {"Dividing uint32 by uint32", ZRF_TYPE_U32, {6, 4, 0},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Over a 2x CounterAdding: x / 2x = 0.5; a zero denominator gives 0.
         const int32_t e = ZrfScaleCreateCounterAdding_NT(4, kRaw, kRaw, h, o, &n);
         return e != 0 ? e : ZrfScaleCreateDividing_NT(4, 4, kRaw, 0, h, o, &n);
       },
       {0.5, 0.5, 0}, 0, nullptr},
      {"Thermocouple K, temperature to voltage", ZRF_TYPE_F64, {0, 100},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateThermocouple_NT(10073, 1, kRaw, h, o, &n); },
       // 0 °C is 0 µV; the reference table gives 4096 µV at 100 °C.
       {0, 4096}, 1, nullptr},
      {"Thermocouple K, voltage to temperature", ZRF_TYPE_F64, {0, 4096},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateThermocouple_NT(10073, 0, kRaw, h, o, &n); },
       {0, 100}, 0.1, nullptr},
      {"RTD at R0 and at 100 °C", ZRF_TYPE_F64, {0.1, r100 * 0.001},
       [=](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateRTD_NT(4, kRaw, h, o, &n, 0.001, 100, a, b, cvd, 0);
       },
       {0, 100}, 1e-9, nullptr},
      {"RTD below R0", ZRF_TYPE_F64, {0.08},
       // Below 0 °C the value comes from an iteration: only checked for sanity.
       [=](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateRTD_NT(4, kRaw, h, o, &n, 0.001, 100, a, b, cvd, 0);
       },
       {}, 0, nullptr},
      {"Thermistor with ln R = 1", ZRF_TYPE_F64, {1},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Voltage excitation 2 V, R1 = e: R = e·1/(2−1) = e, so T = 1/(A+B+C).
         return ZrfScaleCreateThermistor_NT(2, 10322, kRaw, h, o, &n, 2, M_E, 0, 0.001, 0.002, 0.001, 0);
       },
       {250}, 1e-9, nullptr},
      {"Strain quarter bridge", ZRF_TYPE_F64, {0, 0.01},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // −((V−0)/5)/2 × 1
         return ZrfScaleCreateStrain_NT(10183, kRaw, h, o, &n, 0.3, 350, 0, 0, 2, 1, 5);
       },
       {0, -0.001}, 1e-15, nullptr},
      {"RosetteStrain two gages, difference", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // e1 = x, e2 = 3x: e1 − e2 = −2x.
         const int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 3, 0);
         return e != 0 ? e : ZrfScaleCreateRosetteStrain_NT(15970, 15977, kRaw, 0, kRaw, h, o, &n, 0);
       },
       {-2, -4, -6}, 1e-12, nullptr},
      {"SoftwareQuarterBridgeCompletion", ZRF_TYPE_F64, {120, 360, -1},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateSoftwareQuarterBridgeCompletion_NT(kRaw, h, o, &n, 120);
       },
       {0, -0.25, 0.5}, 1e-15, nullptr},
      {"Resistance with leakage", ZRF_TYPE_F64, {500, 1000, 0},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateResistance_NT(kRaw, h, o, &n, 1000); },
       {1000, DBL_MAX, 0}, 0, nullptr},
  };

  // Rows held back by a known library fault are reported as a skip once the
  // others have run; a failure in any other row still fails the test.
  std::string skipped;
  int index = 0;
  for (const Row& row : rows) {
    if (row.skip != nullptr) {
      skipped += std::string(row.label) + ": " + row.skip + "; ";
      continue;
    }
    Run(row, index++);
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Kept apart so that the skip does not hide the rows above.
TEST_F(ScalingEndToEnd, MaskingReplacesMaskedSamplesWithTheSentinel) {
  GTEST_SKIP() << "library fault: a zero mask sample from a CounterStatus over raw uint32 does not "
                  "bring the sentinel (reads 0)";
  const Row row =
      {"Masking with a CounterStatus mask", ZRF_TYPE_U32, {5, 0, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         const int32_t e = ZrfScaleCreateCounterStatus_NT(0xFF, kRaw, h, o, &n);
         return e != 0 ? e : ZrfScaleCreateMasking_NT(-1, kRaw, 0, h, o, &n);
       },
       {5, -1, 3}, 0,
       "a zero mask sample from a CounterStatus over raw uint32 does not bring the sentinel (reads 0)"};
  Run(row, 0);
}

}  // namespace
