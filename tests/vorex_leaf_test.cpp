// The digital-line leaf, and the checks that keep raw leaves inside the
// records they are run over.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "format/zrfVorexFCIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "support/io_test_support.h"
#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/smcu/tInputDigitalLineScaler.h"
#include "scaling/smcu/tInputFormatChangingScaler.h"
#include "scaling/zrfBuildScalerChain.h"
#include "scaling/zrfEvaluateScalers.h"
#include "scaling/zrfScaleProps.h"
#include "zarf.h"

namespace {

using nKXMSRL100::iScaler;
using namespace nZARF_22_3::nKXSMCU100;

std::unique_ptr<iScaler> Line(uint32_t byteOffset, uint32_t bitOffset, uint8_t invert, int32_t* status) {
  return CreateInputDigitalLineScaler(0, byteOffset, bitOffset, invert, status);
}

// A bit offset may run past the first byte: offset 11 from byte 0 is byte 1, bit 3. Record 0 has
// every bit of that byte set except the one under test (0xF7) and record 1 has only that one
// (0x08), so reading a neighbouring bit gives a wrong answer.
TEST(VorexDigitalLine, ReadsItsBitFromEveryRecord) {
  struct Case {
    const char* what;
    uint32_t byteOffset;
    uint32_t bitOffset;
    uint8_t invert;
    std::vector<uint8_t> expected;
  };
  // Records of 3 bytes; the bit under test is set in records 1 and 2 only.
  const std::vector<uint8_t> raw = {0xFF, 0xF7, 0xFE,   // 0
                                    0x00, 0x08, 0x01,   // 1
                                    0x10, 0x0C, 0x03};  // 2
  const Case cases[] = {
      {"bit 11 is bit 3 of the next byte", 0, 11, 0, {0, 1, 1}},
      {"inverted", 0, 11, 1, {1, 0, 0}},
      {"any nonzero flag inverts", 0, 11, 0x40, {1, 0, 0}},
      {"bit 0 at byte offset 2", 2, 0, 0, {0, 1, 1}},
      {"bit 3 at byte offset 1", 1, 3, 0, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t status = 0;
    std::unique_ptr<iScaler> line = Line(c.byteOffset, c.bitOffset, c.invert, &status);
    ASSERT_NE(line, nullptr);
    const uint8_t* buffers[] = {raw.data()};
    const uint32_t widths[] = {3};
    // Stride 2 from record 1 on: every other output byte stays as it was.
    std::vector<uint8_t> out(4, 0x77);
    // Delivers records 1 and 2 into out[0] and out[2]; the 0x77 fill proves that the bytes between
    // are not touched.
    line->Scale(out.data(), 2, buffers, widths, 1, 2, nKXMSRL100::kFormatLineState, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{c.expected[1], 0x77, c.expected[2], 0x77}));
  }
}

TEST(VorexDigitalLine, DeliversLineStatesOnly) {
  int32_t status = 0;
  std::unique_ptr<iScaler> line = Line(0, 0, 0, &status);
  for (uint32_t format : {3u, 4u, 12u, 17u, 18u}) EXPECT_TRUE(line->IsFormatSupported(format, &status)) << format;
  for (uint32_t format : {0u, 2u, 5u, 6u, 7u, 14u}) EXPECT_FALSE(line->IsFormatSupported(format, &status)) << format;
  EXPECT_EQ(line->GetSampleSize(nKXMSRL100::kFormatLineState, &status), 1u);

  const uint8_t raw[] = {1, 1};
  const uint8_t* buffers[] = {raw};
  const uint32_t widths[] = {1};
  double out[2] = {-1, -1};
  // Asking a line for doubles is not an error: the status stays 0 and the output keeps its -1.
  line->Scale(out, 8, buffers, widths, 0, 2, nKXMSRL100::kFormatDouble, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out[0], -1);
  // A tree with a line on top delivers one byte per sample.
  EXPECT_EQ(nKXMSRL100::ScaledOutputType(line.get()), uint32_t(ZRF_TYPE_U8));

  uint8_t mask[3] = {};
  // This leaf reads buffer 1, so it marks nothing for buffer 0. Byte offset 1 and bit 11 lead to
  // byte 1 + 1 = 2, bit 3, hence 0x08 in mask[2].
  std::unique_ptr<iScaler> bit11 = CreateInputDigitalLineScaler(1, 1, 11, 0, &status);
  EXPECT_FALSE(bit11->MarkStreamData(0, mask, &status));
  EXPECT_TRUE(bit11->MarkStreamData(1, mask, &status));
  EXPECT_EQ(mask[2], 0x08);

  // A status that already carries a failure on entry stops the creation, and the result is null.
  status = -1;
  EXPECT_EQ(Line(0, 0, 0, &status), nullptr);
}

// A leaf is inside when its buffer has a width and its last byte lies within that width. An int16
// at byte 2 ends at 4 and just fits 4-byte records, at byte 3 it would end at 5; bit 31 is in byte
// 3, bit 32 would need byte 4.
TEST(VorexRawLeaves, SayWhereTheyReadSoThatRecordsCanBeChecked) {
  struct Case {
    const char* what;
    std::unique_ptr<iScaler> leaf;
    std::vector<uint32_t> widths;
    bool inside;
  };
  int32_t status = 0;
  Case cases[] = {
      {"int16 at 2 of 4", CreateInputFormatChangingScaler(kRawTypeInt16, 0, 2, 0, &status), {4}, true},
      {"int16 at 3 of 4", CreateInputFormatChangingScaler(kRawTypeInt16, 0, 3, 0, &status), {4}, false},
      {"24-bit at 1 of 4", CreateInputFormatChangingScaler(kRawTypeInt24, 0, 1, 0, &status), {4}, true},
      {"double in buffer 1", CreateInputFormatChangingScaler(kRawTypeDouble, 1, 0, 0, &status), {2, 8}, true},
      {"buffer beyond the widths", CreateInputFormatChangingScaler(kRawTypeUInt8, 2, 0, 0, &status), {2, 8}, false},
      {"bit 31 of 4 bytes", CreateInputDigitalLineScaler(0, 0, 31, 0, &status), {4}, true},
      {"bit 32 of 4 bytes", CreateInputDigitalLineScaler(0, 0, 32, 0, &status), {4}, false},
      {"line without widths", CreateInputDigitalLineScaler(0, 0, 0, 0, &status), {}, false},
  };
  // One status runs through all the creations, so this single check covers them before the leaves
  // are dereferenced below.
  ASSERT_EQ(status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadsInsideRecords(*c.leaf, c.widths.data(), c.widths.size()), c.inside);
  }
}

// A device raw channel whose tree was built for 4-byte records.
class VorexLeafChain : public ::testing::Test {
 protected:
  // Two objects stand for one channel: the model holds the index with the record layout, the view
  // holds the scale property, and `twin` leads from the view to the model. Index, link and
  // property must all be in place before the chain is built.
  void SetUp() override {
    model_ = std::make_unique<zrfObj>("/'g'/'c'", &file_);
    auto idx = std::make_unique<zrfVorexFCIdx>();
    idx->rawWidths = {4};
    idx->valuesPerChunk = 2;
    idx->records.push_back({kRawTypeInt16, 0, 2, 0, 0});
    model_->Indexes().push_back(std::move(idx));
    view_ = std::make_unique<zrfObj>("/'g'/'c'", &file_);
    view_->twin = model_.get();
    const uint32_t one = 1;
    zrfSetScaleProp(*view_, zrfNumberOfScalesProp, zrfTypeU32, &one);
    zrfBuildScalerChain(*view_);
  }

  // The cast is unchecked and holds because SetUp puts a zrfVorexFCIdx last.
  zrfVorexFCIdx& Last() { return static_cast<zrfVorexFCIdx&>(*model_->LastIdx()); }

  // Members are destroyed in reverse order, so the view goes before the model it points to, and
  // both go before the file whose address they were given.
  zrfFile file_;
  std::unique_ptr<zrfObj> model_;
  std::unique_ptr<zrfObj> view_;
};

TEST_F(VorexLeafChain, RunsOnlyOverRecordsItReadsInside) {
  // Two 4-byte records with the int16 at byte 2: 05 00 is 5 and FE FF is -2. The 9s lie outside
  // the value.
  const uint8_t raw[] = {9, 9, 5, 0, 9, 9, 0xFE, 0xFF};
  std::vector<double> out(2, -1);
  zrfEvaluateScalers(*view_, out.data(), raw, 2, 2, 0);
  EXPECT_EQ(out, (std::vector<double>{5, -2}));

  // The records the index now describes are narrower than the tree's.
  out.assign(2, -1);
  // The int16 now ends at byte 4 of a 3-byte record. The tree is not rebuilt, so the refusal comes
  // from a check made at evaluation time.
  Last().rawWidths = {3};
  EXPECT_EQ(CodeOf([&] { zrfEvaluateScalers(*view_, out.data(), raw, 2, 2, 0); }), ZRF_ERR_NOT_SCALABLE);
  // With no widths, buffer 0 itself no longer exists.
  Last().rawWidths = {};
  EXPECT_EQ(CodeOf([&] { zrfEvaluateScalers(*view_, out.data(), raw, 2, 2, 0); }), ZRF_ERR_NOT_SCALABLE);
  // Both refusals came before anything was written.
  EXPECT_EQ(out, (std::vector<double>{-1, -1}));
}

}  // namespace
