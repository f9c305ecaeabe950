/*
 * Checks how the indexes that say where a channel's chunks lie are added to an object's list, by
 * zrfAddIdx and by zrfAddLoadedIdx, which also forms runs of spaced chunks. Make builds an index
 * for one segment, the function under test adds it, and ShapeOf reduces the resulting list to
 * kinds and chunk positions for comparison. ExpectShape runs this path for both case tables; the
 * single tests cover copying, replacing, type and dimension checks, device indexes and overflow.
 * The order of adding matters throughout, since a new index either continues the end of the list
 * or starts a new entry.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/chunk_idx_test_support.h"
#include "format/zrfIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"

namespace {

constexpr uint64_t kUnknown = 0xFFFFFFFFFFFFFFFFull;

// An index of int32 values as the loader leaves it for one segment.
struct Chunks {
  // The case tables fill these members by position: {116, 8, 1, 0, 2} is one chunk at 116 with
  // chunk stride 8, contiguous values and 2 values instead of 4.
  uint64_t position;
  uint64_t chunkStride;
  uint64_t chunkCount;
  // Zero means contiguous values; any other number is the distance in bytes between interleaved
  // values.
  uint64_t valueStride = 0;
  uint64_t valuesPerChunk = 4;
};

std::unique_ptr<zrfIdx> Make(const Chunks& c, zrfDataType type = zrfTypeI32) {
  return ChunkIdx(type, c.valuesPerChunk, c.position, c.chunkStride, c.chunkCount, c.valueStride);
}

// What one index of the list says: its kind and where its chunks are.
struct Shape {
  // The tables write kinds as numbers: 0 for chunks at one stride, 2 for a list of single
  // positions, 3 for a run of spaced chunks.
  uint32_t kind;
  std::vector<uint64_t> positions;
  bool operator==(const Shape& o) const { return kind == o.kind && positions == o.positions; }
};

std::ostream& operator<<(std::ostream& os, const Shape& s) {
  os << "{kind " << s.kind << ":";
  for (uint64_t p : s.positions) os << " " << p;
  return os << "}";
}

std::vector<Shape> ShapeOf(const zrfObj& obj) {
  std::vector<Shape> out;
  for (const auto& idx : obj.Indexes()) {
    Shape s{idx->kind, {}};
    // Asking ChunkPos for each chunk makes the kinds comparable, however each of them stores its
    // positions.
    for (uint64_t i = 0; i < idx->chunkCount; ++i) s.positions.push_back(idx->ChunkPos(i));
    out.push_back(s);
  }
  return out;
}

struct AddCase {
  std::string name;
  std::vector<Chunks> added;
  std::vector<Shape> expected;
};

// GoogleTest finds this overload by its name and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class IdxAddRule : public ::testing::TestWithParam<AddCase> {};

// Adds the case's chunks one index at a time through `add`, then checks the
// list's shape, that no value went missing, and the kinds' invariants.
void ExpectShape(const AddCase& c, const std::function<void(zrfObj&, const zrfIdx&)>& add) {
  zrfObj obj("/'g'/'c'");
  uint64_t values = 0;
  for (const Chunks& added : c.added) {
    // The index is a temporary that dies at the end of this line, so the list must hold its own
    // copy.
    add(obj, *Make(added));
    // Summed from the input and compared with the list at the end, since a shape shows positions
    // but not how many values each chunk has.
    values += added.valuesPerChunk * added.chunkCount;
  }
  EXPECT_EQ(c.expected, ShapeOf(obj));

  uint64_t listed = 0;
  for (const auto& idx : obj.Indexes()) {
    listed += idx->ValueCount();
    // Fewer than two listed chunks are never kept as a list, nor fewer than
    // two spaced ones as a run.
    if (idx->kind == zrfIdx::kListedChunks) {
      EXPECT_GE(idx->chunkPositions.size(), 2u);
      // The two arrays run in parallel, one value stride for each listed position.
      EXPECT_EQ(idx->chunkPositions.size(), idx->valueStrides.size());
    }
    if (idx->kind == zrfIdx::kSpacedChunks) {
      EXPECT_GE(idx->chunkCount, 2u);
    }
  }
  EXPECT_EQ(values, listed);
}

// A segment continues the last index if it has the same layout and starts where the next chunk is
// due: 2 chunks from 100 end at 100 + 2 * 16 = 132, and 3 more from there end at 180. Single
// chunks with gaps go into one list. If a segment follows the last listed chunk directly, that
// chunk leaves the list and heads a new index: {100, 200, 300} plus 316 and 332 becomes {100, 200}
// and {300, 316, 332}.
TEST_P(IdxAddRule, CoalescesRuns) {
  ExpectShape(GetParam(), [](zrfObj& obj, const zrfIdx& idx) { zrfAddIdx(obj, idx, false); });
}

// Segments of 16-byte chunks (4 int32 values); a segment of n chunks whose
// raw data starts at p covers [p, p + 16 n).
INSTANTIATE_TEST_SUITE_P(
    Cases, IdxAddRule,
    ::testing::Values(
        AddCase{"FollowingSegmentsFormOneRun",
                {{100, 16, 2}, {132, 16, 3}, {180, 16, 1}},
                {{0, {100, 116, 132, 148, 164, 180}}}},
        AddCase{"GapBetweenMultiChunkSegmentsStartsANewIndex",
                {{100, 16, 2}, {200, 16, 2}},
                {{0, {100, 116}}, {0, {200, 216}}}},
        AddCase{"SingleChunksWithGapsAreListed",
                {{100, 16, 1}, {200, 16, 1}, {300, 16, 1}},
                {{2, {100, 200, 300}}}},
        AddCase{"UnknownChunkStrideSingleChunksAreListed",
                {{100, kUnknown, 1}, {200, kUnknown, 1}},
                {{2, {100, 200}}}},
        AddCase{"MultiChunkSegmentAfterListContinuesItsLastChunk",
                {{100, 16, 1}, {200, 16, 1}, {300, 16, 1}, {316, 16, 2}},
                {{2, {100, 200}}, {0, {300, 316, 332}}}},
        AddCase{"ListOfTwoTurnsBackIntoEqualChunks",
                {{100, 16, 1}, {200, 16, 1}, {216, 16, 3}},
                {{0, {100}}, {0, {200, 216, 232, 248}}}},
        AddCase{"SingleChunkRightAfterTheListsLastStartsARun",
                {{100, 16, 1}, {200, 16, 1}, {300, 16, 1}, {316, 16, 1}},
                {{2, {100, 200}}, {0, {300, 316}}}},
        AddCase{"MultiChunkSegmentAfterListThatDoesNotContinueIsAppended",
                {{100, 16, 1}, {200, 16, 1}, {400, 16, 2}},
                {{2, {100, 200}}, {0, {400, 416}}}},
        AddCase{"OtherValueCountIsAnotherLayout",
                {{100, 16, 1}, {116, 8, 1, 0, 2}},
                {{0, {100}}, {0, {116}}}},
        AddCase{"OtherChunkStrideDoesNotContinue",
                {{100, 16, 2}, {132, 32, 2}},
                {{0, {100, 116}}, {0, {132, 164}}}},
        AddCase{"InterleavedWithTheSameStrideContinues",
                {{100, 32, 2, 8}, {164, 32, 1, 8}},
                {{0, {100, 132, 164}}}},
        AddCase{"InterleavedAndContiguousDoNotMix",
                {{100, 32, 1, 8}, {132, 32, 1, 0}},
                {{0, {100}}, {0, {132}}}},
        AddCase{"OtherValueStrideDoesNotMix",
                {{100, 32, 1, 8}, {132, 32, 1, 16}},
                {{0, {100}}, {0, {132}}}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

// Single chunks at `first`, `first + stride`, ...: one per segment.
std::vector<Chunks> Spaced(uint64_t first, uint64_t stride, uint64_t count, uint64_t valueStride = 0) {
  std::vector<Chunks> out;
  // Each chunk states a stride of 16, whatever the real distance, so a run's spacing has to be
  // found from the positions.
  for (uint64_t i = 0; i < count; ++i) out.push_back({first + i * stride, 16, 1, valueStride});
  return out;
}

std::vector<uint64_t> Positions(uint64_t first, uint64_t stride, uint64_t count) {
  std::vector<uint64_t> out;
  for (uint64_t i = 0; i < count; ++i) out.push_back(first + i * stride);
  return out;
}

// Keeps the order of the parts, which is the order in which the segments are added.
std::vector<Chunks> Join(std::initializer_list<std::vector<Chunks>> parts) {
  std::vector<Chunks> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class LoadedIdxAddRule : public ::testing::TestWithParam<AddCase> {};

// Ten chunks 50 bytes apart become one run of kind 3, while chunks 16 bytes apart touch and stay
// kind 0. When a run breaks, its length decides: 100, 200, 300 followed by 350 turns into a list
// of four, but a run of ten is kept and 610 in place of 600 starts a new one. In a list that
// begins 100, 130, the chunks from 200 on move into a run of their own once eight of them are
// equally spaced.
TEST_P(LoadedIdxAddRule, MakesRunsOfSegments) {
  ExpectShape(GetParam(), [](zrfObj& obj, const zrfIdx& idx) { zrfAddLoadedIdx(obj, idx); });
}

// 16-byte chunks as above; kind 3 is a run of spaced chunks. Runs shorter
// than eight chunks that break go back into a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedIdxAddRule,
    ::testing::Values(
        AddCase{"OneChunkPerSegmentIsOneRun", Spaced(100, 50, 10), {{3, Positions(100, 50, 10)}}},
        AddCase{"AdjacentChunksStayEqualChunks", Spaced(100, 16, 3), {{0, Positions(100, 16, 3)}}},
        AddCase{"MultiChunkSegmentsAsBefore",
                {{100, 16, 2}, {132, 16, 3}, {300, 16, 2}},
                {{0, Positions(100, 16, 5)}, {0, {300, 316}}}},
        AddCase{"RunBrokenByAnotherLayout",
                Join({Spaced(100, 50, 10), {{600, 8, 1, 0, 2}}, Spaced(650, 50, 10)}),
                {{3, Positions(100, 50, 10)}, {0, {600}}, {3, Positions(650, 50, 10)}}},
        AddCase{"RunBrokenByAMisplacedChunk", Join({Spaced(100, 50, 10), Spaced(610, 50, 10)}),
                {{3, Positions(100, 50, 10)}, {3, Positions(610, 50, 10)}}},
        AddCase{"RunFollowedByAPartialChunk", Join({Spaced(100, 50, 10), {{600, 8, 1, 0, 2}}}),
                {{3, Positions(100, 50, 10)}, {0, {600}}}},
        AddCase{"RunThenMultiChunkSegment", Join({Spaced(100, 50, 10), {{600, 16, 2}}}),
                {{3, Positions(100, 50, 10)}, {0, {600, 616}}}},
        AddCase{"IrregularChunksStayOneList",
                {{100, 16, 1}, {200, 16, 1}, {250, 16, 1}, {400, 16, 1}, {420, 16, 1}, {500, 16, 1}},
                {{2, {100, 200, 250, 400, 420, 500}}}},
        AddCase{"ShortRunThatBreaksGoesBackIntoAList", Join({Spaced(100, 100, 3), {{350, 16, 1}}}),
                {{2, {100, 200, 300, 350}}}},
        AddCase{"ShortRunAfterARunBecomesAList",
                Join({Spaced(100, 50, 10), {{620, 16, 1}}, Spaced(700, 30, 3), {{800, 16, 1}}}),
                {{3, Positions(100, 50, 10)}, {2, {620, 700, 730, 760, 800}}}},
        AddCase{"ListTailStartsARunOnceEightChunksAreEquallySpaced",
                Join({{{100, 16, 1}, {130, 16, 1}}, Spaced(200, 50, 9)}),
                {{2, {100, 130}}, {3, Positions(200, 50, 9)}}},
        AddCase{"InterleavedRun", Spaced(100, 100, 9, 8), {{3, Positions(100, 100, 9)}}},
        AddCase{"InterleavedAndContiguousDoNotMix", Join({Spaced(100, 100, 9, 8), Spaced(1000, 100, 9)}),
                {{3, Positions(100, 100, 9)}, {3, Positions(1000, 100, 9)}}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(LoadedIdxAdd, ExtendsTheLastIndexInPlace) {
  zrfObj obj("/'g'/'c'");
  zrfAddLoadedIdx(obj, *Make({100, 16, 1}));
  const zrfIdx* first = obj.LastIdx();
  // Positions 160, 220 and so on: 99 more chunks, 60 bytes apart.
  for (uint64_t i = 1; i < 100; ++i) zrfAddLoadedIdx(obj, *Make({100 + i * 60, 16, 1}));
  ASSERT_EQ(1u, obj.Indexes().size());
  // The same address shows that the index grew in place and was not replaced, which also keeps
  // first valid for the checks below.
  EXPECT_EQ(first, obj.LastIdx());
  // The distance found between the chunks, not the stride of 16 that each of them stated.
  EXPECT_EQ(60u, first->chunkStride);
  EXPECT_EQ(100u, first->chunkCount);
}

TEST(LoadedIdxAdd, TheRunShortcutTakesOnlyWhatTheFullAdditionWouldExtend) {
  // A run of three int32 chunks of four values, 50 bytes apart.
  zrfObj obj("/'g'/'c'");
  for (const Chunks& c : Spaced(100, 50, 3)) zrfAddLoadedIdx(obj, *Make(c));
  // The reference points into obj's list, so nothing may be added to obj while the cases run.
  zrfIdx& run = *obj.LastIdx();
  // Carries only the layout; the position and the number of values are passed to zrfContinueRun
  // separately.
  auto stated = Make({0, kUnknown, 0});
  auto text = Make({0, kUnknown, 0}, zrfTypeString);
  // The same 16 bytes per chunk as the int32 run, so that this case differs in its type and not in
  // its size.
  text->bytesPerChunk = 16;
  struct Case {
    const char* what;
    const zrfIdx& stated;
    uint64_t position, values, valueStride;
    bool interleaved, taken;
  } cases[] = {
      {"the next chunk", *stated, 250, 4, 0, false, true},
      {"a chunk out of step", *stated, 260, 4, 0, false, false},
      {"other values per chunk", *stated, 250, 2, 0, false, false},
      {"interleaved", *stated, 250, 4, 8, true, false},
      {"another type", *text, 250, 4, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = run.chunkCount;
    EXPECT_EQ(c.taken, zrfContinueRun(run, c.stated, c.position, c.values, c.valueStride, c.interleaved));
    EXPECT_EQ(before + (c.taken ? 1 : 0), run.chunkCount);
    // Takes the accepted chunk off again. Otherwise the next position due would be 300, and the
    // later cases at 250 would be refused for their position instead of for the difference they
    // name.
    if (c.taken) run.chunkCount = before;
  }
  // Only runs of spaced chunks take the shortcut.
  zrfObj equal("/'g'/'e'");
  zrfAddLoadedIdx(equal, *Make({100, 16, 2}));
  // 132 is exactly where the third chunk would follow 100 and 116, so the kind alone makes this
  // fail.
  EXPECT_FALSE(zrfContinueRun(*equal.LastIdx(), *stated, 132, 4, 0, false));
}

TEST(LoadedIdxAdd, TypeMismatchFailsAndChangesNothing) {
  zrfObj obj("/'g'/'c'");
  for (const Chunks& c : Spaced(100, 50, 3)) zrfAddLoadedIdx(obj, *Make(c));
  // 250 is the next position of the run, so only the type stands in the way.
  EXPECT_EQ(ZRF_ERR_TYPE_MISMATCH, CodeOf([&] { zrfAddLoadedIdx(obj, *Make({250, 16, 1}, zrfTypeF64)); }));
  EXPECT_EQ((std::vector<Shape>{{3, Positions(100, 50, 3)}}), ShapeOf(obj));
}

TEST(IdxAdd, ListedChunksKeepEachChunksValueStride) {
  zrfObj obj("/'g'/'c'");
  zrfAddIdx(obj, *Make({100, 32, 1, 8}), false);
  // The value stride is the same, but 500 does not follow on from 100 + 32, so the two chunks go
  // into a list.
  zrfAddIdx(obj, *Make({500, 64, 1, 8}), false);
  ASSERT_EQ(1u, obj.Indexes().size());
  const zrfIdx& listed = *obj.Indexes()[0];
  EXPECT_EQ(zrfIdx::kListedChunks, listed.kind);
  EXPECT_EQ((std::vector<uint64_t>{8, 8}), listed.valueStrides);
  // The list takes the chunk stride of the chunk added last.
  EXPECT_EQ(64u, listed.chunkStride);
  EXPECT_EQ(8u, listed.ValueCount());
  // Two chunks of 4 values of 4 bytes. The gaps between the interleaved values are not counted.
  EXPECT_EQ(32u, listed.ByteCount());
}

TEST(IdxAdd, ListedIndexIsAddedAsItsChunks) {
  zrfObj source("/'g'/'a'");
  zrfAddIdx(source, *Make({100, 16, 1}), false);
  zrfAddIdx(source, *Make({200, 16, 1}), false);
  zrfObj target("/'g'/'c'");
  zrfAddIdx(target, *Make({10, 16, 1}), false);
  // The source is one index of two listed chunks. They join the target's single chunk in one list
  // instead of standing as a second index.
  zrfAddIdx(target, *source.Indexes()[0], false);
  EXPECT_EQ((std::vector<Shape>{{2, {10, 100, 200}}}), ShapeOf(target));
}

TEST(IdxAdd, StringsOfOtherBlockSizeAreAnotherLayout) {
  zrfObj obj("/'g'/'s'");
  auto a = Make({100, 20, 1}, zrfTypeString);
  a->bytesPerChunk = 20;
  auto b = Make({120, 20, 1}, zrfTypeString);
  // b begins at 100 + 20, right behind a, so only the block size keeps the two apart.
  b->bytesPerChunk = 24;
  zrfAddIdx(obj, *a, false);
  zrfAddIdx(obj, *b, false);
  EXPECT_EQ(2u, obj.Indexes().size());
  auto c = Make({144, 24, 1}, zrfTypeString);
  c->bytesPerChunk = 24;
  zrfAddIdx(obj, *c, false);
  // c has the block size of b and lies right behind it at 120 + 24, but b stated a stride of 20,
  // which would put the next chunk at 140. So the two form a list and not equal chunks.
  EXPECT_EQ((std::vector<Shape>{{0, {100}}, {2, {120, 144}}}), ShapeOf(obj));
}

TEST(IdxAdd, AddsACopy) {
  zrfObj obj("/'g'/'c'");
  auto idx = Make({100, 16, 2});
  zrfAddIdx(obj, *idx, false);
  idx->chunkCount = 7;
  EXPECT_EQ(2u, obj.LastIdx()->chunkCount);
}

TEST(IdxAdd, ReplaceEmptiesTheListFirst) {
  zrfObj obj("/'g'/'c'");
  zrfAddIdx(obj, *Make({100, 16, 2}), false);
  zrfAddIdx(obj, *Make({500, 16, 2}), false);
  // 132 would continue the first index, 100 and 116. With replace set, both old indexes are gone
  // before the new one is added, so it stands alone.
  zrfAddIdx(obj, *Make({132, 16, 1}), true);
  EXPECT_EQ((std::vector<Shape>{{0, {132}}}), ShapeOf(obj));
}

TEST(IdxAdd, TypeAndDimensionMustMatchTheListAndTheTwin) {
  struct Mismatch {
    const char* what;
    // Says where the index to compare with lies: in the twin's list, with obj's own list empty, or
    // in obj's list, with no twin set.
    bool againstTwin;
    zrfDataType type;
    uint32_t dimension;
    int32_t code;
  };
  const Mismatch cases[] = {
      {"type of the last index", false, zrfTypeF64, 1, ZRF_ERR_TYPE_MISMATCH},
      {"dimension of the last index", false, zrfTypeI32, 2, ZRF_ERR_DIMENSION_MISMATCH},
      {"type of the twin's index", true, zrfTypeF64, 1, ZRF_ERR_TYPE_MISMATCH},
      {"dimension of the twin's index", true, zrfTypeI32, 0, ZRF_ERR_DIMENSION_MISMATCH},
  };
  for (const Mismatch& m : cases) {
    SCOPED_TRACE(m.what);
    zrfObj twin("/'g'/'c'");
    zrfObj obj("/'g'/'c'");
    if (m.againstTwin) {
      zrfAddIdx(twin, *Make({100, 16, 1}), false);
      obj.twin = &twin;
    } else {
      zrfAddIdx(obj, *Make({100, 16, 1}), false);
    }
    // 116 follows the chunk at 100 directly, so the position gives no reason for a refusal.
    auto bad = Make({116, 16, 1}, m.type);
    bad->dimension = m.dimension;
    EXPECT_EQ(m.code, CodeOf([&] { zrfAddIdx(obj, *bad, false); }));
    // Replacing does not lift the twin's check; a failure changes nothing.
    EXPECT_EQ(m.againstTwin ? m.code : 0, CodeOf([&] { zrfAddIdx(obj, *bad, true); }));
    // Against the twin both calls fail and obj stays empty. Otherwise the second call has replaced
    // the old index with the new one, which leaves one.
    EXPECT_EQ(m.againstTwin ? 0u : 1u, obj.Indexes().size());
  }
}

// One chunk of 4 values, each 8 bytes wide in the raw data, hence the stride of 32. The callers
// vary only the position and the byte offset inside the record.
zrfVorexFCIdx DeviceIndex(uint64_t position, uint32_t byteOffset) {
  zrfVorexFCIdx idx;
  idx.valuesPerChunk = 4;
  idx.records.push_back({1, 0, byteOffset, 0, 0});
  idx.rawWidths = {8};
  idx.chunkPosition = position;
  idx.chunkStride = 32;
  idx.chunkCount = 1;
  return idx;
}

TEST(IdxAdd, DeviceIndexesContinueOnlyWithTheSameRecords) {
  zrfObj obj("/'g'/'v'");
  zrfAddIdx(obj, DeviceIndex(100, 0), false);
  zrfAddIdx(obj, DeviceIndex(132, 0), false);
  ASSERT_EQ(1u, obj.Indexes().size());
  EXPECT_EQ(2u, obj.LastIdx()->chunkCount);
  EXPECT_EQ(zrfIdx::kVorexChunks, obj.LastIdx()->kind);

  // 164 is the next position after 100 and 132, so the other byte offset in the record is what
  // starts a new index.
  zrfAddIdx(obj, DeviceIndex(164, 4), false);
  EXPECT_EQ(2u, obj.Indexes().size());
  // A device index never joins a standard one.
  zrfAddIdx(obj, *Make({196, 32, 1}, zrfTypeVorexRaw), false);
  // 196 again follows directly at the same stride, yet the standard index gets an entry of its
  // own.
  EXPECT_EQ(3u, obj.Indexes().size());
}

}  // namespace

namespace {

TEST(IdxPlacement, DerivedQuantitiesAndCopies) {
  // Three chunks of 4 values: 12 values, 48 bytes, and the last chunk at 100 + 2 * 40 = 180. The
  // stride moves positions but does not change the byte count.
  auto equal = Make({100, 40, 3, 0, 4});
  EXPECT_EQ(12u, equal->ValueCount());
  EXPECT_EQ(48u, equal->ByteCount());
  EXPECT_EQ(180u, equal->ChunkPos(2));

  zrfObj obj("/'g'/'c'");
  zrfAddIdx(obj, *Make({100, 16, 1, 8}), false);
  zrfAddIdx(obj, *Make({300, 16, 1, 8}), false);
  const zrfIdx& listed = *obj.LastIdx();
  ASSERT_EQ(zrfIdx::kListedChunks, listed.kind);
  EXPECT_EQ(300u, listed.ChunkPos(1));
  EXPECT_EQ(8u, listed.ValueStrideOf(1));
  // The list has two chunks, so 1 is the last valid number and 2 is refused instead of reading
  // past the array.
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { listed.ChunkPos(2); }));

  // Copies keep the listed chunks; equality is about the layout only.
  const std::unique_ptr<zrfIdx> clone = listed.Clone();
  EXPECT_EQ(listed.chunkPositions, clone->chunkPositions);
  EXPECT_EQ(listed.valueStrides, clone->valueStrides);
  zrfIdx copy;
  // Copying into a default index must bring over the kind together with the positions, since
  // ChunkPos depends on both.
  copy.CopyFrom(listed);
  EXPECT_EQ(zrfIdx::kListedChunks, copy.kind);
  EXPECT_EQ(listed.chunkPositions, copy.chunkPositions);
  EXPECT_TRUE(copy.Equals(*Make({0, 16, 1, 8})));

  // Counts and positions taken from a file never wrap around.
  auto huge = Make({UINT64_MAX - 8, 16, 3, 0, UINT64_MAX / 2});
  // Three times UINT64_MAX / 2 does not fit in 64 bits.
  EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { huge->ValueCount(); }));
  // UINT64_MAX - 8 + 16 would wrap around to 7, which looks like a valid position near the start
  // of the file.
  EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { huge->ChunkPos(1); }));
}

}  // namespace
