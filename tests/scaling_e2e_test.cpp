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

#include "support/api_file_test_support.h"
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
};

class ScalingEndToEnd : public ApiFileTest {
 protected:
  // Creates the file `name` with the channel /'g'/'c' (and its group).
  void CreateChannel(const std::string& name, uint64_t* w, uint64_t* c) {
    *w = OpenFile(name, ZRF_OPEN_MODE_CREATE);
    ASSERT_NE(ZRF_FILE_NONE, *w);
    Obj(*w, "/'g'");
    *c = Obj(*w, "/'g'/'c'");
  }

  // Opens `name` read-only, takes its objects in and asks the channel
  // /'g'/'c' its type, which makes it read scaled.
  void ReopenChannel(const std::string& name, uint64_t* r, uint64_t* id, uint32_t* type) {
    *r = OpenFile(name, ZRF_OPEN_MODE_READ_ONLY);
    ASSERT_NE(ZRF_FILE_NONE, *r);
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, *r));
    ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", *r, id));
    ASSERT_EQ(0, ZrfObjRawGetType_NT(type, *r, *id));
  }

  // Writes the row's file and reads its channel back: the reported type
  // and the values.
  void Run(const Row& row, int index) {
    SCOPED_TRACE(row.label);
    const std::string name = "scaled" + std::to_string(index) + ".zarf";
    uint64_t w = ZRF_FILE_NONE, c = ZRF_OBJ_NONE;
    ASSERT_NO_FATAL_FAILURE(CreateChannel(name, &w, &c));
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

    uint64_t r = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
    uint32_t type = 0;
    ASSERT_NO_FATAL_FAILURE(ReopenChannel(name, &r, &id, &type));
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
       {1, 3, 7}, 0},
      {"Polynomial 1+2x+3x²", ZRF_TYPE_F64, {0, 1, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreatePolynomial_NT(poly, 3, kRaw, h, o, &n); },
       {1, 6, 17}, 0},
      {"Reciprocal", ZRF_TYPE_F64, {4, -2, 0.5},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateReciprocal_NT(kRaw, h, o, &n); },
       {0.25, -0.5, 2}, 0},
      {"Add of 2x and x+1", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 2, 0);
         if (e == 0) e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 1, 1);
         return e != 0 ? e : ZrfScaleCreateAdd_NT(0, 1, h, o, &n);
       },
       {4, 7, 10}, 0},
      {"Subtract x+1 from 2x", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 2, 0);
         if (e == 0) e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 1, 1);
         return e != 0 ? e : ZrfScaleCreateSubtract_NT(0, 1, h, o, &n);
       },
       {0, 1, 2}, 0},
      {"Table clamps and interpolates", ZRF_TYPE_F64, {-5, 5, 20},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateTable_NT(tableScaled, 2, tablePre, 2, kRaw, h, o, &n);
       },
       {0, 50, 100}, 1e-12},
      {"PieceWisePolynomial", ZRF_TYPE_F64, {-3, 4, 12},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreatePieceWisePolynomial_NT(pwRows, pwLengths, 2, pwRanges, 2, kRaw, h, o, &n);
       },
       {-3, 4, 5}, 0},
      {"TEDSLinear M·v+B", ZRF_TYPE_F64, {0, 1, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateTEDSLinear_NT(0, kRaw, h, o, &n, 3, 4); },
       {4, 7, 10}, 0},
      {"TEDSLinear M/v+B", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateTEDSLinear_NT(2, kRaw, h, o, &n, 6, 1); },
       {7, 4, 3}, 0},
      {"TEDSPieceWisePolynomial", ZRF_TYPE_F64, {-5, 1, 2},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateTEDSPieceWisePolynomial_NT(tpRows, tpPairs, 2, tpRanges, 2, kRaw, h, o, &n);
       },
       {1, 5, 16}, 1e-12},
      {"PositionEncoder truncates toward zero", ZRF_TYPE_F64, {7.9, -7.9, 2},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreatePositionEncoder_NT(kRaw, h, o, &n, 0.5); },
       {3.5, -3.5, 1}, 0},
      {"GPSOffset without IRIG", ZRF_TYPE_F64, {86400.5, 86401},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateGPSOffset_NT(0, kRaw, h, o, &n); },
       {0.5, 1}, 0},
      {"CounterAdding of doubles", ZRF_TYPE_F64, {1, 2, 3.5},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateCounterAdding_NT(9, kRaw, kRaw, h, o, &n); },
       {2, 4, 7}, 0},
      {"SampleClockedPeriod over a uint32 CounterAdding", ZRF_TYPE_U32, {2, 5, 0},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Second input 2x over first input x gives 2; a zero period gives 0.
         const int32_t e = ZrfScaleCreateCounterAdding_NT(4, kRaw, kRaw, h, o, &n);
         return e != 0 ? e : ZrfScaleCreateSampleClockedPeriod_NT(kRaw, 0, h, o, &n);
       },
       {2, 2, 0}, 0},
      {"Dividing uint32 by uint32", ZRF_TYPE_U32, {6, 4, 0},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Over a 2x CounterAdding: x / 2x = 0.5; a zero denominator gives 0.
         const int32_t e = ZrfScaleCreateCounterAdding_NT(4, kRaw, kRaw, h, o, &n);
         return e != 0 ? e : ZrfScaleCreateDividing_NT(4, 4, kRaw, 0, h, o, &n);
       },
       {0.5, 0.5, 0}, 0},
      {"Thermocouple K, temperature to voltage", ZRF_TYPE_F64, {0, 100},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateThermocouple_NT(10073, 1, kRaw, h, o, &n); },
       // 0 °C is 0 µV; the reference table gives 4096 µV at 100 °C.
       {0, 4096}, 1},
      {"Thermocouple K, voltage to temperature", ZRF_TYPE_F64, {0, 4096},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateThermocouple_NT(10073, 0, kRaw, h, o, &n); },
       {0, 100}, 0.1},
      {"RTD at R0 and at 100 °C", ZRF_TYPE_F64, {0.1, r100 * 0.001},
       [=](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateRTD_NT(4, kRaw, h, o, &n, 0.001, 100, a, b, cvd, 0);
       },
       {0, 100}, 1e-9},
      {"RTD below R0", ZRF_TYPE_F64, {0.08},
       // Below 0 °C the value comes from an iteration: only checked for sanity.
       [=](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateRTD_NT(4, kRaw, h, o, &n, 0.001, 100, a, b, cvd, 0);
       },
       {}, 0},
      {"Thermistor with ln R = 1", ZRF_TYPE_F64, {1},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // Voltage excitation 2 V, R1 = e: R = e·1/(2−1) = e, so T = 1/(A+B+C).
         return ZrfScaleCreateThermistor_NT(2, 10322, kRaw, h, o, &n, 2, M_E, 0, 0.001, 0.002, 0.001, 0);
       },
       {250}, 1e-9},
      {"Strain quarter bridge", ZRF_TYPE_F64, {0, 0.01},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // −((V−0)/5)/2 × 1
         return ZrfScaleCreateStrain_NT(10183, kRaw, h, o, &n, 0.3, 350, 0, 0, 2, 1, 5);
       },
       {0, -0.001}, 1e-15},
      {"RosetteStrain two gages, difference", ZRF_TYPE_F64, {1, 2, 3},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         // e1 = x, e2 = 3x: e1 − e2 = −2x.
         const int32_t e = ZrfScaleCreateLinear_NT(kRaw, h, o, &n, 3, 0);
         return e != 0 ? e : ZrfScaleCreateRosetteStrain_NT(15970, 15977, kRaw, 0, kRaw, h, o, &n, 0);
       },
       {-2, -4, -6}, 1e-12},
      {"SoftwareQuarterBridgeCompletion", ZRF_TYPE_F64, {120, 360, -1},
       [](uint64_t h, uint64_t o) {
         uint64_t n;
         return ZrfScaleCreateSoftwareQuarterBridgeCompletion_NT(kRaw, h, o, &n, 120);
       },
       {0, -0.25, 0.5}, 1e-15},
      {"Resistance with leakage", ZRF_TYPE_F64, {500, 1000, 0},
       [](uint64_t h, uint64_t o) { uint64_t n; return ZrfScaleCreateResistance_NT(kRaw, h, o, &n, 1000); },
       {1000, DBL_MAX, 0}, 0},
  };

  int index = 0;
  for (const Row& row : rows) Run(row, index++);
}

// A mask needs 64-bit samples, which only a 64-bit raw value gives: the
// usual source is a status word beside the value in a device record.
// Records of 12 bytes: a uint32 value at 0, a uint64 status at 4.
TEST_F(ScalingEndToEnd, MaskingReplacesMaskedSamplesWithTheSentinel) {
  constexpr uint32_t kWidth = 12;
  const uint32_t values[] = {5, 6, 7};
  // 0x100 is nonzero but masked to 0 by 0xFF.
  const uint64_t statuses[] = {0x101, 0x100, 3};
  std::vector<uint8_t> records(kWidth * 3);
  for (size_t r = 0; r < 3; ++r) {
    for (int b = 0; b < 4; ++b) records[r * kWidth + b] = static_cast<uint8_t>(values[r] >> (8 * b));
    for (int b = 0; b < 8; ++b) records[r * kWidth + 4 + b] = static_cast<uint8_t>(statuses[r] >> (8 * b));
  }

  uint64_t w = ZRF_FILE_NONE, c = ZRF_OBJ_NONE;
  ASSERT_NO_FATAL_FAILURE(CreateChannel("masked.zarf", &w, &c));
  uint64_t value = kRaw, status = kRaw, counter = 0, masking = 0;
  ASSERT_EQ(0, ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_U32, 0, 0, 0, w, c, &value));
  ASSERT_EQ(0, ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_U64, 0, 4, 0, w, c, &status));
  ASSERT_EQ(0, ZrfScaleCreateCounterStatus_NT(0xFF, status, w, c, &counter));
  ASSERT_EQ(0, ZrfScaleCreateMasking_NT(-1, value, counter, w, c, &masking));
  ASSERT_EQ(0, ZrfScaleSetRawWidthChunkSize_NT(&kWidth, 1, 3, w));
  ASSERT_EQ(0, ZrfFileFlushMetaData_NT(0, w));
  ASSERT_EQ(0, ZrfFileInitMultiOverlaps_NT(1, w));
  void* buffers[] = {records.data()};
  const uint64_t lengths[] = {records.size()};
  uint64_t written = 0;
  ASSERT_EQ(0, ZrfFileFlushRawData_NT(buffers, lengths, 0, w, &written));
  Close(w);

  uint64_t r = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
  uint32_t type = 0;
  ASSERT_NO_FATAL_FAILURE(ReopenChannel("masked.zarf", &r, &id, &type));
  EXPECT_EQ(uint32_t(ZRF_TYPE_F64), type);
  std::vector<double> out(3, -12345.0);
  uint64_t count = out.size();
  ASSERT_EQ(0, ZrfObjRawGet_NT(out.data(), 0, &count, r, id, 1));
  ASSERT_EQ(3u, count);
  EXPECT_EQ((std::vector<double>{5, -1, 7}), out);
}

// A 32-bit channel cannot give the mask its 64-bit samples: the read fails
// rather than hand over the values unmasked.
TEST_F(ScalingEndToEnd, AMaskThatCannotBeDeliveredFailsTheRead) {
  uint64_t w = ZRF_FILE_NONE, c = ZRF_OBJ_NONE;
  ASSERT_NO_FATAL_FAILURE(CreateChannel("unmaskable.zarf", &w, &c));
  const uint32_t values[] = {5, 0, 3};
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_U32, 3, values, w, c));
  uint64_t n = 0;
  ASSERT_EQ(0, ZrfScaleCreateCounterStatus_NT(0xFF, kRaw, w, c, &n));
  ASSERT_EQ(0, ZrfScaleCreateMasking_NT(-1, kRaw, n, w, c, &n));
  EXPECT_EQ(0, ZrfFileBufFlush_NT(1, w));
  Close(w);

  uint64_t r = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
  uint32_t type = 0;
  ASSERT_NO_FATAL_FAILURE(ReopenChannel("unmaskable.zarf", &r, &id, &type));
  std::vector<double> out(3);
  uint64_t count = out.size();
  EXPECT_EQ(ZRF_ERR_NOT_SCALABLE, ZrfObjRawGet_NT(out.data(), 0, &count, r, id, 1));
}

}  // namespace

namespace {

// A raw value of the given type, held exactly by it: the long channels'
// value `i`.
double LongChannelValue(uint32_t type, size_t i) {
  const double v = static_cast<double>(static_cast<int>(i * 37 % 251) - 100);
  return type == ZRF_TYPE_U8 ? v + 100 : type == ZRF_TYPE_F32 || type == ZRF_TYPE_F64 ? v / 8 : v;
}

template <typename T>
void AppendValue(std::vector<uint8_t>& bytes, double v) {
  const T value = static_cast<T>(v);
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

void AppendAs(std::vector<uint8_t>& bytes, uint32_t type, double v) {
  switch (type) {
    case ZRF_TYPE_I16: AppendValue<int16_t>(bytes, v); break;
    case ZRF_TYPE_U8: AppendValue<uint8_t>(bytes, v); break;
    case ZRF_TYPE_I32: AppendValue<int32_t>(bytes, v); break;
    case ZRF_TYPE_F32: AppendValue<float>(bytes, v); break;
    default: AppendValue<double>(bytes, v); break;
  }
}

// Long reads go through the scalers block by block: every value of a long
// channel, read whole and in uneven pieces, is the scale's value of its raw
// value alone, for the common scales over raw values of several types.
TEST_F(ScalingEndToEnd, LongReadsScaleEveryValueAsOneValueAlone) {
  constexpr size_t kValues = 70000;  // more than one block of the reader
  struct Case {
    const char* label;
    uint32_t rawType;
    std::vector<double> coefficients;  // none: linear, slope 2.5, intercept -1
  };
  const std::vector<Case> cases = {
      {"linear on int16", ZRF_TYPE_I16, {}},
      {"cubic on int16", ZRF_TYPE_I16, {0.25, 1e-3, -2e-8, 3e-13}},
      {"constant on uint8", ZRF_TYPE_U8, {4}},
      {"quadratic on int32", ZRF_TYPE_I32, {1, -2, 0.5}},
      {"degree 7 on float", ZRF_TYPE_F32, {1, 0.5, 0.25, 0.125, -1, 2, -3, 1e-3}},
      {"quintic on double", ZRF_TYPE_F64, {-1, 1, -1, 1, -1, 1}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> bytes;
    std::vector<double> expected;
    for (size_t i = 0; i < kValues; ++i) {
      const double v = LongChannelValue(c.rawType, i);
      AppendAs(bytes, c.rawType, v);
      // Horner's rule, value by value.
      double y = c.coefficients.empty() ? 2.5 * v + -1 : c.coefficients.back();
      for (size_t k = c.coefficients.size(); k-- > 1;) y = y * v + c.coefficients[k - 1];
      expected.push_back(y);
    }

    const std::string name = "long" + std::to_string(index++) + ".zarf";
    uint64_t w = ZRF_FILE_NONE, ch = ZRF_OBJ_NONE, n = 0;
    ASSERT_NO_FATAL_FAILURE(CreateChannel(name, &w, &ch));
    ASSERT_EQ(0, ZrfObjRawSet_NT(c.rawType, kValues, bytes.data(), w, ch));
    const uint32_t terms = static_cast<uint32_t>(c.coefficients.size());
    ASSERT_EQ(0, terms == 0 ? ZrfScaleCreateLinear_NT(kRaw, w, ch, &n, 2.5, -1)
                            : ZrfScaleCreatePolynomial_NT(c.coefficients.data(), terms, kRaw, w, ch, &n));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);

    uint64_t r = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
    uint32_t type = 0;
    ASSERT_NO_FATAL_FAILURE(ReopenChannel(name, &r, &id, &type));
    ASSERT_EQ(uint32_t(ZRF_TYPE_F64), type);
    std::vector<double> whole(kValues + 5, -7.0);
    uint64_t count = whole.size();
    ASSERT_EQ(0, ZrfObjRawGet_NT(whole.data(), 0, &count, r, id, 1));
    ASSERT_EQ(kValues, count);
    whole.resize(count);
    EXPECT_EQ(expected, whole);

    // Pieces that start and end inside blocks; the last runs past the end.
    std::vector<double> pieces;
    for (uint64_t first = 3, size = 30001; first < kValues; first += size) {
      std::vector<double> piece(size);
      uint64_t got = size;
      ASSERT_EQ(0, ZrfObjRawGet_NT(piece.data(), first, &got, r, id, 1));
      pieces.insert(pieces.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    EXPECT_EQ(std::vector<double>(expected.begin() + 3, expected.end()), pieces);
  }
}

}  // namespace
