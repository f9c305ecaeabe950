/*
 * Checks the scaler tree from its ownership rules up to whole reads of chunked raw records. Leaves
 * take elements out of record buffers, adding and linear scalers own their inputs and combine
 * them, and Evaluate drives the top scaler chunk by chunk in the format that ChooseFormat picks.
 * Errors travel in a shared status that callers start at 0; several cases pass one that is already
 * nonzero and expect the call to do no work. The ownership cases count live test leaves and
 * compare against the count taken at their start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/error_code_test_support.h"
#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/msrl/StreamDataMaskByte.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tRawBufferScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/tInputAddingScaler.h"
#include "scaling/smcu/tInputLinearScaler.h"
#include "support/scaling_test_support.h"
#include "zarf_errors.h"

using namespace nKXMSRL100;
using namespace nZARF_22_3::nKXSMCU100;
using scaling_test::LiveLeaves;
using scaling_test::tTestLeaf;

namespace {

TEST(ScalerFramework, AnalogSampleSizes) {
  // Only the formats with a nonzero size here are analog samples. The rest, 18 for line states
  // among them, give size 0 without failing the status, so a caller has to check the size itself.
  const struct {
    uint32_t format;
    uint32_t size;
  } cases[] = {{2, 8}, {5, 2}, {11, 2}, {6, 4},  {7, 4},  {14, 8}, {0, 0},  {1, 0}, {3, 0},
               {4, 0}, {8, 0}, {9, 0},  {10, 0}, {12, 0}, {13, 0}, {15, 0}, {18, 0}};
  tTestLeaf leaf(0, 0);
  for (const auto& c : cases) {
    int32_t status = 0;
    EXPECT_EQ(leaf.GetSampleSize(c.format, &status), c.size) << "format " << c.format;
    EXPECT_EQ(status, 0);
  }
  // Format 2 gives 8 above; with a status that has already failed the same query gives 0.
  int32_t failed = -1;
  EXPECT_EQ(leaf.GetSampleSize(2, &failed), 0u);
}

TEST(ScalerFramework, ReleaseDeletesAtZeroIncludingAnUnreferencedScaler) {
  const int before = LiveLeaves();
  auto* shared = new tTestLeaf(0, 0);
  // A new scaler starts at count 0, not 1, so it takes both AddRef calls below for the first
  // Release to leave 1.
  EXPECT_EQ(shared->ReferenceCount(), 0u);
  shared->AddRef();
  shared->AddRef();
  EXPECT_EQ(shared->Release(), 1u);
  EXPECT_EQ(LiveLeaves(), before + 1);
  EXPECT_EQ(shared->Release(), 0u);
  EXPECT_EQ(LiveLeaves(), before);

  // A creator gives up a scaler that nobody referenced by releasing it.
  auto* fresh = new tTestLeaf(0, 0);
  // Release at count 0 must not wrap around to a huge unsigned count: it deletes the scaler and
  // reports 0.
  EXPECT_EQ(fresh->Release(), 0u);
  EXPECT_EQ(LiveLeaves(), before);
}

TEST(ScalerFramework, TreeOwnsItsInputs) {
  const int before = LiveLeaves();
  {
    int32_t status = 0;
    auto sum = CreateInputAddingScaler(scaling_test::Leaf(0), scaling_test::Leaf(8), &status);
    auto top = CreateInputLinearScaler(2, 1, std::move(sum), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(LiveLeaves(), before + 2);
  }
  EXPECT_EQ(LiveLeaves(), before);

  // Released through the reference count, the top takes its inputs along.
  int32_t status = 0;
  // The release() here is the unique_ptr's: it gives up ownership without deleting. From then on
  // only the reference count may destroy the tree; mixing both would delete it twice.
  iScaler* top = CreateInputLinearScaler(2, 1, scaling_test::Leaf(), &status).release();
  top->AddRef();
  EXPECT_EQ(top->Release(), 0u);
  EXPECT_EQ(LiveLeaves(), before);
}

TEST(ScalerFramework, FactoryFailuresLeaveNothingBehind) {
  const int before = LiveLeaves();
  int32_t failed = -7;
  // The factories take their inputs by value, so the leaf passed in is destroyed even though no
  // scaler comes back. The earlier error code -7 must survive both calls.
  EXPECT_EQ(CreateInputLinearScaler(2, 1, scaling_test::Leaf(), &failed), nullptr);
  EXPECT_EQ(CreateInputAddingScaler(scaling_test::Leaf(), scaling_test::Leaf(), &failed), nullptr);
  EXPECT_EQ(failed, -7);
  EXPECT_EQ(LiveLeaves(), before);

  // A missing input fails the status, and the half-built scaler stays
  // safe to use and to destroy.
  int32_t status = 0;
  auto sum = CreateInputAddingScaler(nullptr, scaling_test::Leaf(), &status);
  EXPECT_EQ(status, kStatusMissingInput);
  // The count is back at its start while sum is still alive, so the leaf that was supplied is
  // already gone and not kept by the half-built scaler.
  EXPECT_EQ(LiveLeaves(), before);
  ASSERT_NE(sum, nullptr);
  // A new status is needed because the failed one would make the calls return early. It runs
  // through both calls below, and the missing input must have been reported by the end of the
  // second.
  int32_t fresh = 0;
  EXPECT_FALSE(sum->IsFormatSupported(2, &fresh));
  double out = 0;
  sum->Scale(&out, 8, nullptr, nullptr, 0, 1, kFormatDouble, &fresh);
  EXPECT_EQ(fresh, kStatusMissingInput);
}

TEST(ScalerFramework, FormatChoiceAndScaledType) {
  // Line states win over doubles when a scaler offers both. A scaler offering neither gets no
  // format, yet its output type is still 10, the same as for doubles.
  const struct {
    std::vector<uint32_t> formats;
    uint32_t chosen;
    zrfDataType type;
  } cases[] = {
      {{2, 18}, kFormatLineState, 5},
      {{2, 7}, kFormatDouble, 10},
      {{7}, kFormatNone, 10},
  };
  for (const auto& c : cases) {
    tTestLeaf leaf(0, 0, c.formats);
    int32_t status = 0;
    EXPECT_EQ(ChooseFormat(leaf, &status), c.chosen);
    EXPECT_EQ(ScaledOutputType(&leaf), c.type);
  }
  EXPECT_EQ(ScaledOutputType(nullptr), 0u);

  tTestLeaf failing(0, 0);
  // A null tree merely has type 0, but a failing format query surfaces as an error code.
  failing.FailQueries();
  EXPECT_EQ(CodeOf([&] { ScaledOutputType(&failing); }), ZRF_ERR_NOT_SUPPORTED);
}

TEST(ScalerFramework, LoopEntersFirstChunkAtFirstRecordAndLaterChunksAtZero) {
  // Each chunk stores its buffers one after another. With widths 2 and 4 and 5 records per chunk,
  // buffer 1 starts at 5*2 = 10 and the next chunk at 5*(2+4) = 30. Buffer pointers stay at the
  // chunk's start and the first record is passed separately: starting at 3 of 10 with 12 wanted
  // gives 7 records from record 3, then 5 from record 0 at byte 20.
  const struct {
    std::vector<uint32_t> widths;
    uint64_t valuesPerChunk;
    uint64_t first;
    uint64_t count;
    // (first, count, offset of buffer 0, offset of buffer 1) per top call.
    std::vector<std::vector<uint64_t>> calls;
  } cases[] = {
      {{2}, 10, 3, 12, {{3, 7, 0}, {0, 5, 20}}},
      {{2, 4}, 5, 0, 12, {{0, 5, 0, 10}, {0, 5, 30, 40}, {0, 2, 60, 70}}},
      {{2, 4}, 5, 4, 2, {{4, 1, 0, 10}, {0, 1, 30, 40}}},
      {{2}, 10, 0, 0, {}},
      // No record in the first chunk: nothing to deliver, and no endless loop.
      {{2}, 0, 0, 5, {}},
      {{2}, 10, 10, 5, {}},
      {{}, 10, 0, 5, {}},
  };
  std::vector<uint8_t> raw(256);
  for (const auto& c : cases) {
    tTestLeaf top(0, 0, {2, 18}, static_cast<uint32_t>(c.widths.size()));
    std::vector<uint8_t> out(64);
    int32_t status = 0;
    RunEvaluationLoop(out.data(), 1, raw.data(), c.widths.data(),
                      static_cast<uint32_t>(c.widths.size()), c.valuesPerChunk, c.count, c.first,
                      top, &status);
    // This has to stop the test on a mismatch, since the loop below indexes the recorded calls by
    // the expected count.
    ASSERT_EQ(top.calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); ++i) {
      const auto& got = top.calls[i];
      const auto& want = c.calls[i];
      EXPECT_EQ(got.first, want[0]);
      EXPECT_EQ(got.count, want[1]);
      EXPECT_EQ(got.format, kFormatLineState);
      for (size_t j = 0; j < c.widths.size(); ++j)
        EXPECT_EQ(got.buffers[j] - raw.data(), static_cast<ptrdiff_t>(want[2 + j]))
            << "call " << i << " buffer " << j;
    }
  }
}

TEST(ScalerFramework, EvaluateWritesScaledSamplesAtTheTypeStride) {
  // Two chunks of three records of one double each, read from record 1 on.
  const std::vector<double> values = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> raw(values.size() * 8);
  std::memcpy(raw.data(), values.data(), raw.size());
  int32_t status = 0;
  auto top = CreateInputLinearScaler(
      10, 0.5, std::make_unique<tTestLeaf>(0, 0, std::vector<uint32_t>{2}), &status);
  std::vector<double> out(4, 0);
  // Starting at record 1 with 3 records per chunk, the read takes 2 and 3 from the first chunk and
  // 4 and 5 from the second. The scale 10x + 0.5 turns them into 20.5 to 50.5, written without a
  // gap at the chunk border.
  Evaluate(top.get(), out.data(), raw.data(), {8}, 3, 4, 1);
  EXPECT_EQ(out, (std::vector<double>{20.5, 30.5, 40.5, 50.5}));

  // A line-state top writes one byte per sample.
  tTestLeaf lines(0, 0, {2, 18});
  // The fill value exposes a write beyond the three samples asked for: the fourth byte must keep
  // 0xAA.
  std::vector<uint8_t> bytes(4, 0xAA);
  Evaluate(&lines, bytes.data(), raw.data(), {8}, 3, 3, 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 1, 0xAA}));

  // No tree: nothing is written.
  Evaluate(nullptr, bytes.data(), raw.data(), {8}, 3, 3, 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 1, 0xAA}));

  // Widths arrive as 64-bit values but the scalers take 32-bit ones. 0x100000000 would be cut to
  // 0, so it must be refused, also when it is not the first width.
  EXPECT_EQ(CodeOf([&] {
              Evaluate(&lines, bytes.data(), raw.data(), {8, 0x100000000ull}, 3, 3, 0);
            }),
            ZRF_ERR_TOO_LARGE);
}

TEST(ScalerFramework, LinearLeavesLineStatesUnchanged) {
  const auto raw = scaling_test::Records({0, 3, 0, 7});
  int32_t status = 0;
  auto top = CreateInputLinearScaler(2, 1, scaling_test::Leaf(), &status);
  std::vector<uint8_t> out(4, 0xAA);
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {scaling_test::kRecordWidth};
  // Applied to numbers, 2x + 1 would turn 0 into 1. In the line-state format slope and intercept
  // are skipped, so 0 stays 0 and the nonzero values 3 and 7 both become 1.
  top->Scale(out.data(), 1, buffers, widths, 0, 4, kFormatLineState, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 0, 1}));
}

TEST(ScalerFramework, RawElementsAreReadLeastSignificantByteFirst) {
  const uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(tRawBufferScaler<uint8_t>::ReadElement(bytes), 0xFE);
  EXPECT_EQ(tRawBufferScaler<int8_t>::ReadElement(bytes), -2);
  EXPECT_EQ(tRawBufferScaler<int16_t>::ReadElement(bytes), -2);
  EXPECT_EQ(tRawBufferScaler<uint16_t>::ReadElement(bytes), 0xFFFE);
  EXPECT_EQ(tRawBufferScaler<int32_t>::ReadElement(bytes), 0x7FFFFFFE);
  EXPECT_EQ(tRawBufferScaler<uint64_t>::ReadElement(bytes), 0x3FF000007FFFFFFEull);
  const uint8_t one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(tRawBufferScaler<double>::ReadElement(one), 1.0);

  // The 24-bit type is the exception to the byte order above: its most significant byte comes
  // first. FF FF FE is -2, and 80 00 00 needs its sign extended to become -8388608.
  const struct {
    uint8_t bytes[3];
    int32_t value;
  } i24[] = {{{0xFF, 0xFF, 0xFE}, -2},
             {{0x7F, 0xFF, 0xFF}, 8388607},
             {{0x80, 0, 0}, -8388608},
             {{0, 1, 0}, 256}};
  for (const auto& c : i24)
    EXPECT_EQ(tRawBufferScaler<tDataTypeI24>::ReadElement(c.bytes).value, c.value);
  EXPECT_EQ(tRawBufferScaler<tDataTypeI24>::kElementSize, 3u);

  // Record 2 of buffer 1 at byte offset 1.
  const uint8_t records[16] = {};
  const uint8_t* buffers[] = {records, records + 2};
  const uint32_t widths[] = {1, 3};
  // Buffer 1 starts at byte 2, two records of width 3 add 6 and the offset adds 1, which makes 9.
  EXPECT_EQ(tRawBufferScaler<uint8_t>::ElementAt(buffers, widths, 1, 1, 2), records + 9);
}

TEST(ScalerFramework, MaskByteOfAFormatBitmap) {
  // Bitmaps 4 and 1 select that many low bits, 0x0F and 0x01. Adding 0x40 moves the selection to
  // the top of the byte, giving 0xF0 and 0x80. The other bitmaps here mark the whole byte.
  const struct {
    uint32_t bitmap;
    uint8_t mask;
  } cases[] = {{0, 0xFF},    {0x40, 0xFF}, {4, 0x0F},    {0x44, 0xF0}, {1, 0x01},
               {0x41, 0x80}, {8, 0xFF},    {0x7F, 0xFF}, {0x3C, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(StreamDataMaskByte(c.bitmap), c.mask) << c.bitmap;
}

TEST(ScalerFramework, MultiInputMarksEveryInput) {
  int32_t status = 0;
  // The second leaf reads 8 bytes at offset 8 of buffer 1, so marking buffer 1 sets bytes 8 to 15
  // and leaves the rest alone. The sum reports true although its other input lies in buffer 0.
  auto sum = CreateInputAddingScaler(std::make_unique<tTestLeaf>(0, 0),
                                     std::make_unique<tTestLeaf>(1, 8), &status);
  std::vector<uint8_t> mask(16, 0);
  EXPECT_TRUE(sum->MarkStreamData(1, mask.data(), &status));
  EXPECT_EQ(mask, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF}));
  // No input reads buffer 2, so nothing is marked and the answer is false.
  EXPECT_FALSE(sum->MarkStreamData(2, mask.data(), &status));
  int32_t failed = -1;
  EXPECT_FALSE(sum->MarkStreamData(0, mask.data(), &failed));
}

}  // namespace
