// Choosing the pieces of a large file: where they end, and how they are
// read.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/zrfFileHandleFactory.h"
#include "support/loader_test_support.h"
#include "maint/zrfLeadInScan.h"
#include "maint/zrfPiecePlanner.h"
#include "support/maint_test_support.h"

namespace {

constexpr uint32_t kContinued = TOC_HAS_METADATA | TOC_HAS_RAW_DATA;
constexpr uint32_t kRawOnly = TOC_HAS_RAW_DATA;

Bytes Channel(const std::string& name, uint64_t count) {
  return Meta().Obj("/'g'", NoData()).Obj("/'g'/'" + name + "'", Idx(ZRF_TYPE_I32, count)).Build();
}

// Segments that mean nothing without the one before them: one without
// metadata, and one whose metadata continues the channel list (it lists
// only b, so a's values in it need a from the list before).
const Bytes kFirst = Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Obj("/'g'/'a'", Idx(ZRF_TYPE_I32, 2)).Build(),
                             I32s({1, 2}));
const Bytes kRaw = Segment(kRawOnly, {}, I32s({3, 4}));
const Bytes kSecond = Segment(kNewSegment, Channel("a", 1), I32s({5}));
const Bytes kContinue =
    Segment(kContinued, Meta().Obj("/'g'/'b'", Idx(ZRF_TYPE_I32, 1)).Build(), I32s({6, 70}));
const Bytes kFile = Concat({kFirst, kRaw, kSecond, kContinue});

class PiecePlanTest : public MaintTest {
 protected:
  // Every piece of the file, as the defragmentation walks them.
  std::vector<zrfPiece> Pieces(const std::string& name, const zrfDefragTuning& tuning) {
    auto handle = zrfFileHandleFactory::Create(false, false, false, 0);
    EXPECT_NO_THROW(handle->Open(PathOf(name), zrfStreamMode::kRead));
    const uint64_t size = handle->Size();
    zrfLeadInScan scan(*handle, size);
    std::vector<zrfPiece> pieces;
    for (uint64_t position = 0; position < size && pieces.size() < 1000;) {
      pieces.push_back(zrfPlanPiece(scan, size, position, tuning));
      position += pieces.back().length;
    }
    return pieces;
  }

  static std::vector<uint64_t> Starts(const std::vector<zrfPiece>& pieces) {
    std::vector<uint64_t> out;
    for (const zrfPiece& p : pieces) out.push_back(p.start);
    return out;
  }
};

TEST_F(PiecePlanTest, PiecesEndOnlyWhereAnObjectListStarts) {
  Write("run.zarf", kFile);
  const zrfDefragTuning tiny{1, 1, 1, 1};
  const std::vector<zrfPiece> pieces = Pieces("run.zarf", tiny);
  EXPECT_EQ(Starts(pieces), (std::vector<uint64_t>{0, kFirst.size() + kRaw.size()}));
  EXPECT_EQ(pieces.back().start + pieces.back().length, kFile.size());
}

TEST_F(PiecePlanTest, DefragmentWithTinyPiecesKeepsContinuedSegments) {
  Write("run.zarf", kFile);
  const MaintSnapshot before = Snapshot("run.zarf");
  ASSERT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), 1, 1, 1, 1), 0);
  const MaintSnapshot after = Snapshot("run.zarf");
  EXPECT_EQ(after.order, before.order);
  EXPECT_EQ(after.objects.at("/'g'/'a'").values, (I32s({1, 2, 3, 4, 5, 6})));
  EXPECT_EQ(after.objects.at("/'g'/'b'").values, I32s({70}));
}

struct PlanCase {
  const char* name;
  MaintRecipe recipe;
  zrfDefragTuning tuning;
  bool inMemory;  // how the pieces before the last are read
};

class PiecePlanCaseTest : public PiecePlanTest, public ::testing::WithParamInterface<PlanCase> {};

const PlanCase kPlans[] = {
    // Many small segments: pieces of the size threshold, read into memory.
    {"ManySmallSegments", {12, 10, false, 4713}, {10, 10, 4096, 8192}, true},
    // Few segments per threshold: pieces of the piece length, read through
    // windows; they grow to the next place to cut.
    {"LargeSegments", {6, 300, false, 4713}, {10, 1000000, 4096, 8192}, false},
};

TEST_P(PiecePlanCaseTest, CoversTheFileInPiecesThatStartObjectLists) {
  const PlanCase& c = GetParam();
  WriteRecipe("run.zarf", c.recipe);
  const Bytes data = Read("run.zarf");
  const std::vector<zrfPiece> pieces = Pieces("run.zarf", c.tuning);
  ASSERT_GT(pieces.size(), 2u);
  uint64_t end = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const zrfPiece& p = pieces[i];
    EXPECT_EQ(p.start, end);
    end = p.start + p.length;
    // The lead-in at every piece's start says: metadata, new object list.
    EXPECT_EQ(data[p.start + 4] & (TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST), TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST)
        << "piece " << i;
    if (i + 1 < pieces.size()) {
      EXPECT_EQ(p.inMemory, c.inMemory) << "piece " << i;
    }
    if (c.inMemory) {
      EXPECT_LE(p.length, c.tuning.sizeThreshold) << "piece " << i;
    }
  }
  EXPECT_EQ(end, data.size());
}

INSTANTIATE_TEST_SUITE_P(Plans, PiecePlanCaseTest, ::testing::ValuesIn(kPlans),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST_F(PiecePlanTest, LeadInCutOffByTheEndFailsWithMinus2506) {
  Bytes cut = kFile;
  cut.resize(kFile.size() + 10, 0);  // ten bytes of a lead-in
  Write("run.zarf", cut);
  auto handle = zrfFileHandleFactory::Create(false, false, false, 0);
  ASSERT_NO_THROW(handle->Open(PathOf("run.zarf"), zrfStreamMode::kRead));
  zrfLeadInScan scan(*handle, cut.size());
  EXPECT_EQ(CodeOf([&] { zrfCountSegments(scan, 0, cut.size(), 100); }), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), 1, 1, 1, 1),
            ZRF_ERR_READ_FAILED);
  EXPECT_EQ(Read("run.zarf"), cut);
}

}  // namespace
