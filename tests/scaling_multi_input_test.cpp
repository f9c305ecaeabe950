/*
 * Builds scalers that combine two inputs and checks their results against values worked out by
 * hand. Both inputs are test leaves over one record buffer, at bytes 0 and 8, so record k holds
 * sample k of both. Tables pair a factory lambda with inputs and expected results; a loop builds
 * each scaler with a status of 0, runs it and compares. Several scalers are run both as doubles
 * and as 32-bit counts, because rounding and wrapping differ between the two. Later tests cover
 * refused formats and raw types, then long inputs read in pieces and through the chunk loop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/smcu/tCounterStatusScaler.h"
#include "scaling/smcu/tInputAddingScaler.h"
#include "scaling/smcu/tInputCounterAddingScaler.h"
#include "scaling/smcu/tInputDividingScaler.h"
#include "scaling/smcu/tInputMaskingScaler.h"
#include "scaling/smcu/tInputSubtractingScaler.h"
#include "scaling/smcu/tSampleClockedPeriodScaler.h"
#include "support/scaling_test_support.h"

using namespace nKXMSRL100;
using namespace nZARF_22_3::nKXSMCU100;
using scaling_test::kRecordWidth;
using scaling_test::Leaf;
using scaling_test::Records;
using scaling_test::ScaleCounts;
using scaling_test::ScaleDoubles;

namespace {

using tMake = std::function<std::unique_ptr<iScaler>(int32_t*)>;

// Two inputs: the first reads the record's first double, the second its
// second double.
struct tPairCase {
  const char* name;
  tMake make;
  std::vector<double> first;
  std::vector<double> second;
  // Expected samples, one for each record, so the list has the same length as both inputs.
  std::vector<double> out;
};

// A divisor of 0 gives 0, not infinity, and fractions survive in double: -6 / 4 is -1.5. With
// unsigned raw types -6 is first taken as the count 4294967290, so dividing by 2 gives 2147483645.
// The sample-clocked period divides the second input by the first, 10 / 4 = 2.5, and gives 0 where
// the first is 0.
TEST(MultiInputScalers, CombineOnDoubles) {
  const tPairCase cases[] = {
      {"add",
       [](int32_t* s) { return CreateInputAddingScaler(Leaf(0), Leaf(8), s); },
       {1, 2.5},
       {10, -20},
       {11, -17.5}},
      {"subtract",
       [](int32_t* s) { return CreateInputSubtractingScaler(Leaf(0), Leaf(8), s); },
       {1, 2.5},
       {10, -20},
       {-9, 22.5}},
      {"signed dividing",
       [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(0), Leaf(8), s); },
       {-6, 7, 6},
       {4, 2, 0},
       {-1.5, 3.5, 0}},
      {"unsigned dividing",
       [](int32_t* s) { return CreateInputDividingScaler(4, 4, Leaf(0), Leaf(8), s); },
       {4294967295.0, -6},
       {1, 2},
       {4294967295.0, 2147483645}},
      {"masking",
       [](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(0), Leaf(8), s); },
       {5, 6, 7},
       {1, 0, 3},
       {5, -1, 7}},
      {"masking by counter status",
       [](int32_t* s) {
         // The masking input can itself be a scaler. Mask 2 turns the second inputs 1, 2 and 3
         // into 0, 2 and 2, and a sample is replaced where that result is 0, so only the 5 becomes
         // -9.
         return CreateInputMaskingScaler(-9, Leaf(0), CreateCounterStatusScaler(2, Leaf(8), s), s);
       },
       {5, 6, 7},
       {1, 2, 3},
       {-9, 6, 7}},
      {"unsigned counter adding wraps",
       [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(0), Leaf(8), s); },
       {4294967295.0, 3},
       {2, 4},
       {1, 7}},
      {"double counter adding",
       [](int32_t* s) { return CreateInputCounterAddingScaler(9, Leaf(0), Leaf(8), s); },
       {0.5, 4294967295.0},
       {0.25, 2},
       {0.75, 4294967297.0}},
      {"sample-clocked period",
       [](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(0), Leaf(8), s); },
       {4, 0, 3},
       {10, 5, 7},
       {2.5, 0, 7.0 / 3}},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    // These checks end the test on failure, because the scaler is dereferenced right after them.
    ASSERT_NE(scaler, nullptr) << c.name;
    ASSERT_EQ(status, 0) << c.name;
    const auto out = ScaleDoubles(*scaler, Records(c.first, c.second));
    // The lengths must agree first, since the loop below indexes both vectors up to out.size().
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_DOUBLE_EQ(out[k], c.out[k]) << c.name << " sample " << k;
  }
}

// Stored as counts, quotients lose their fraction: -6 / 4 = -1.5 becomes -1, held as 0xFFFFFFFF,
// and 7 / 3 becomes 2. Sums wrap at 2^32, so 4294967295 + 2 gives 1. This holds for element type 9
// as well, which in double output above keeps 4294967297.
TEST(MultiInputScalers, CombineOnUInt32Counts) {
  const struct {
    const char* name;
    tMake make;
    std::vector<double> first;
    std::vector<double> second;
    std::vector<uint32_t> out;
  } cases[] = {
      {"signed dividing truncates toward zero",
       [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(0), Leaf(8), s); },
       {-6, 7, 6},
       {4, 2, 0},
       {0xFFFFFFFF, 3, 0}},
      {"unsigned dividing",
       [](int32_t* s) { return CreateInputDividingScaler(4, 4, Leaf(0), Leaf(8), s); },
       {4294967295.0},
       {2},
       {2147483647}},
      {"masking",
       [](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(0), Leaf(8), s); },
       {5, 6, 7},
       {1, 0, 3},
       {5, 0xFFFFFFFF, 7}},
      {"unsigned counter adding",
       [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(0), Leaf(8), s); },
       {4294967295.0},
       {2},
       {1}},
      {"double counter adding stored as a count wraps too",
       [](int32_t* s) { return CreateInputCounterAddingScaler(9, Leaf(0), Leaf(8), s); },
       {4294967295.0, 5},
       {2, 6},
       {1, 11}},
      {"sample-clocked period rounds down",
       [](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(0), Leaf(8), s); },
       {4, 0, 3},
       {10, 5, 7},
       {2, 0, 2}},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(ScaleCounts(*scaler, Records(c.first, c.second), &status), c.out) << c.name;
    EXPECT_EQ(status, 0) << c.name;
  }
}

// An unsupported raw type is reported by a null pointer alone. The division accepts 4 or 5 over 4,
// and counter adding accepts 4 or 9.
TEST(MultiInputScalers, FactoriesChooseTheirInstanceByRawType) {
  const struct {
    uint32_t numerator;
    uint32_t denominator;
    bool built;
  } dividing[] = {{4, 4, true}, {5, 4, true}, {9, 4, false}, {4, 5, false}, {5, 9, false}};
  for (const auto& c : dividing) {
    int32_t status = 0;
    auto scaler = CreateInputDividingScaler(c.numerator, c.denominator, Leaf(), Leaf(), &status);
    EXPECT_EQ(scaler != nullptr, c.built) << c.numerator << "/" << c.denominator;
    // The status stays 0 even when nothing was built, so a caller has to test the pointer and
    // cannot rely on the status.
    EXPECT_EQ(status, 0);
  }
  const struct {
    uint32_t element;
    bool built;
  } adding[] = {{4, true}, {9, true}, {5, false}, {0, false}};
  for (const auto& c : adding) {
    int32_t status = 0;
    auto scaler = CreateInputCounterAddingScaler(c.element, Leaf(), Leaf(), &status);
    EXPECT_EQ(scaler != nullptr, c.built) << c.element;
  }
  // The built scalers went out of scope with their loop turns. A count of 0 here also proves that
  // leaves handed to a refusing factory were destroyed and not leaked.
  EXPECT_EQ(scaling_test::LiveLeaves(), 0);
}

TEST(MultiInputScalers, UnsupportedFormatsFailWithTheirCodes) {
  const auto raw = Records({1, 2}, {3, 4});
  // One buffer serves both leaves, because the two inputs are fields of the same record.
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kRecordWidth};
  const struct {
    const char* name;
    tMake make;
    uint32_t format;
    int32_t code;
  } cases[] = {
      {"masking in 64-bit",
       [](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(0), Leaf(8), s); }, 14,
       kStatusUnsupportedFormat},
      {"counter adding in 64-bit",
       [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(0), Leaf(8), s); }, 14,
       ZRF_ERR_SCALER_29999},
      {"counter adding over an input without counts",
       [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(0), Leaf(8, {2}), s); }, 7,
       ZRF_ERR_SCALER_29999},
  };
  // Each scaler builds without trouble and fails only when asked to deliver. In the last case the
  // second leaf is limited to format 2, so a request for counts in format 7 fails in the input.
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    std::vector<uint64_t> out(2);
    scaler->Scale(out.data(), 8, buffers, widths, 0, 2, c.format, &status);
    EXPECT_EQ(status, c.code) << c.name;
  }

  // The sample-clocked period writes nothing in other formats, and needs
  // room for both counts in a double's slot.
  int32_t status = 0;
  auto period = CreateSampleClockedPeriodScaler(Leaf(0), Leaf(8), &status);
  // The filler 0x1111 makes an untouched slot visible. The status alone could not show it, because
  // the call reports 0 although it delivers nothing.
  std::vector<uint64_t> out(2, 0x1111);
  period->Scale(out.data(), 8, buffers, widths, 0, 2, 14, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, (std::vector<uint64_t>{0x1111, 0x1111}));
  period->Scale(out.data(), 4, buffers, widths, 0, 2, 2, &status);
  EXPECT_EQ(status, kStatusUnsupportedFormat);
}

// The second input is 1 everywhere, so a real sum would be 1, 5, 1 and every line would read as
// set. The expected 0, 1, 0 can only come from the first input, with the nonzero 4 becoming state
// 1.
TEST(MultiInputScalers, OtherFormatsDeliverTheFirstInput) {
  int32_t status = 0;
  auto sum = CreateInputAddingScaler(Leaf(0), Leaf(8), &status);
  std::vector<uint8_t> lines(3, 0xAA);
  const auto raw = Records({0, 4, 0}, {1, 1, 1});
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kRecordWidth};
  sum->Scale(lines.data(), 1, buffers, widths, 0, 3, kFormatLineState, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines, (std::vector<uint8_t>{0, 1, 0}));
}

// The mask is applied as a bitwise AND: 0x1234 & 0xF0 = 0x30 and 0x0F & 0xF0 = 0. Its upper half
// is set so that a 64-bit operation on 32-bit samples would also reach into the neighbouring
// sample.
TEST(MultiInputScalers, CounterStatusMasksEachSampleWithinItsOwnBytes) {
  int32_t status = 0;
  auto scaler = CreateCounterStatusScaler(0xFFFFFFFF000000F0ull, Leaf(), &status);
  const auto raw = Records({0x1234, 0x0F});
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kRecordWidth};
  std::vector<uint64_t> wide(2);
  scaler->Scale(wide.data(), 8, buffers, widths, 0, 2, kFormatInt64, &status);
  EXPECT_EQ(wide, (std::vector<uint64_t>{0x30, 0}));
  // Exactly two 32-bit samples: an 8-byte access would run past the end.
  auto counts = std::make_unique<uint32_t[]>(2);
  scaler->Scale(counts.get(), 4, buffers, widths, 0, 2, kFormatUInt32, &status);
  EXPECT_EQ(counts[0], 0x30u);
  EXPECT_EQ(counts[1], 0u);
  EXPECT_EQ(status, 0);
}

// More than one block of 1024 samples gives the same values in one call as
// in several calls of uneven size, and the values of the formula.
TEST(MultiInputScalers, BlocksDoNotShowInTheResult) {
  // 3000 samples fill two blocks of 1024 and leave a third of 952, so full and partial blocks both
  // occur.
  constexpr size_t kCount = 3000;
  std::vector<double> a(kCount), b(kCount);
  for (size_t k = 0; k < kCount; ++k) {
    a[k] = double(k + 1);
    // Every fourth value is 0, which sends the dividing and masking scalers through their zero
    // case in each block.
    b[k] = double(k % 4);
  }
  const auto raw = Records(a, b);
  const struct {
    const char* name;
    tMake make;
    std::function<double(double, double)> formula;
  } cases[] = {
      {"add", [](int32_t* s) { return CreateInputAddingScaler(Leaf(0), Leaf(8), s); },
       [](double x, double y) { return x + y; }},
      {"subtract", [](int32_t* s) { return CreateInputSubtractingScaler(Leaf(0), Leaf(8), s); },
       [](double x, double y) { return x - y; }},
      {"dividing", [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(0), Leaf(8), s); },
       [](double x, double y) { return y == 0 ? 0 : x / y; }},
      {"masking", [](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(0), Leaf(8), s); },
       [](double x, double y) { return y == 0 ? -1 : x; }},
      {"counter adding",
       [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(0), Leaf(8), s); },
       [](double x, double y) { return x + y; }},
      {"sample-clocked period",
       [](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(8), Leaf(0), s); },
       [](double x, double y) { return y == 0 ? 0 : x / y; }},
  };
  // First sample and count of each call. The middle call takes 1500 samples from 1000 on, so it
  // starts off a block boundary and itself needs more than one block.
  const uint64_t pieces[][2] = {{0, 1000}, {1000, 1500}, {2500, 500}};
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    const auto whole = ScaleDoubles(*scaler, raw);
    std::vector<double> pieced;
    for (const auto& p : pieces) {
      const auto part = ScaleDoubles(*scaler, raw, p[0], p[1], &status);
      pieced.insert(pieced.end(), part.begin(), part.end());
    }
    EXPECT_EQ(status, 0);
    // Exact equality is wanted here: splitting the work may not change a single bit. The formula
    // below is compared with a small tolerance instead. The period case passes its leaves swapped,
    // so that second over first matches x / y.
    EXPECT_EQ(whole, pieced) << c.name;
    for (size_t k = 0; k < kCount; ++k)
      ASSERT_DOUBLE_EQ(whole[k], c.formula(a[k], b[k])) << c.name << " sample " << k;
  }
}

// The same through the chunk loop: 3000 records in chunks of 1300, entered
// at record 200 of the first chunk.
TEST(MultiInputScalers, ChunkedEvaluationMatchesTheFormula) {
  constexpr uint64_t kPerChunk = 1300;
  constexpr uint64_t kFirst = 200;
  constexpr uint64_t kCount = 3000;
  // Rounds the buffer up to whole chunks: 200 + 3000 = 3200, 3200 % 1300 = 600, so 700 more
  // records give 3900, which is three chunks.
  const uint64_t records = kFirst + kCount + (kPerChunk - (kFirst + kCount) % kPerChunk);
  std::vector<double> a(records), b(records);
  for (uint64_t k = 0; k < records; ++k) {
    a[k] = double(k);
    b[k] = double(2 * k);
  }
  const auto raw = Records(a, b);
  int32_t status = 0;
  // Subtracts the first field from the second, 2k - k = k, so each result names the record it came
  // from. The first output must therefore be 200, and a slip at a chunk change shows as a jump.
  auto top = CreateInputSubtractingScaler(Leaf(8, {2}), Leaf(0, {2}), &status);
  std::vector<double> out(kCount);
  Evaluate(top.get(), out.data(), raw.data(), {kRecordWidth}, kPerChunk, kCount, kFirst);
  for (uint64_t k = 0; k < kCount; ++k) ASSERT_EQ(out[k], double(kFirst + k)) << k;
}

}  // namespace
