/*
 * Checks what an open does with the index file, which lies beside the data file under the same
 * name with _index added. The tests write a hand-built data file, put a correct, wrong, empty or
 * no index file next to it, and open the pair. IndexFileOf gives the bytes a correct index must
 * have, and the number of values loaded for kC shows whether the model is complete. Several tests
 * also compare the files after the close, since what stays on disk is part of the behaviour.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "support/loader_test_support.h"

// The index file beside a data file: rebuilt when missing, refused or
// ignored when it does not belong to the data file.

namespace {

const std::string kC = "/'g'/'c'";

Bytes FirstSegment() {
  return Segment(kNewSegment,
                 Meta().Obj("/'g'", NoData()).Obj(kC, Idx(3, 2), {I32Prop("p", 7)}).Build(),
                 I32s({1, 2}));
}

// The second segment gives the channel a new count of three, so a full load finds 2 + 3 = 5
// values, while one that stops after the first segment finds 2.
Bytes TwoSegments() {
  const Bytes second = Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, Meta().Obj(kC, Idx(3, 3)).Build(),
                               I32s({3, 4, 5}));
  return Concat({FirstSegment(), second});
}

class LoaderIndexTest : public LoaderTest {};

TEST_F(LoaderIndexTest, RebuildsAMissingIndexFileEvenForReadOnlyOpens) {
  const Bytes data = TwoSegments();
  Write("f.zarf", data);
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);
  EXPECT_TRUE(FileOf(h).indexUse.useIndex);
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 5u);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Read("f.zarf_index"), IndexFileOf(data));
  EXPECT_EQ(Read("f.zarf"), data);
}

TEST_F(LoaderIndexTest, RebuildsAcrossTheBlocksItReadsAndWrites) {
  // Small segments whose lead-ins straddle the boundaries of the blocks the
  // rebuild reads and writes, raw data larger than a block between them,
  // and metadata larger than a block.
  const Bytes small = Segment(TOC_HAS_RAW_DATA, {}, I32s({6, 7}));
  // The first segment sets the layout, two int32 values of kC, which the segments without metadata
  // take over. It has to come first for them to hold any channel.
  std::vector<Bytes> parts{FirstSegment()};
  for (int i = 0; i < 40000; ++i) parts.push_back(small);
  parts.push_back(Segment(TOC_HAS_RAW_DATA, {}, Bytes(3u << 20, 1)));
  // SameAsPrevious keeps two values per segment, so the 1.5 MiB string property makes the metadata
  // large without changing how the raw data is counted.
  const Bytes large = Meta().Obj(kC, SameAsPrevious(), {StringProp("big", std::string(3u << 19, 'x'))}).Build();
  parts.push_back(Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, large, I32s({8, 9})));
  for (int i = 0; i < 40000; ++i) parts.push_back(small);
  Bytes data;
  for (const Bytes& part : parts) data.insert(data.end(), part.begin(), part.end());
  Write("f.zarf", data);
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);
  // A segment without metadata holds one chunk, however long its raw data.
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 2u * (1 + 40000 + 1 + 1 + 40000));
  ASSERT_EQ(Close(h), 0);
  EXPECT_TRUE(Read("f.zarf_index") == IndexFileOf(data));
}

TEST_F(LoaderIndexTest, AWritingOpenFindsADamagedSegmentAnywhere) {
  // Short segments with metadata that differs from one to the next; the
  // index file's copy of one of them names another value. The segments
  // span several of the blocks the comparison reads the data file in.
  constexpr int kSegments = 40000;
  auto segment = [](int32_t n) {
    return Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, Meta().Obj(kC, SameAsPrevious(), {I32Prop("n", n)}).Build(),
                   I32s({1, 2}));
  };
  Bytes data = FirstSegment();
  for (int i = 0; i < kSegments; ++i) {
    const Bytes one = segment(i);
    data.insert(data.end(), one.begin(), one.end());
  }
  Write("f.zarf", data);
  // -1 matches no segment and serves as the control, whose index must be accepted. The others
  // place the damage at the start, near it, in the middle and at the very end of the run.
  for (const int damaged : {-1, 0, 7, kSegments / 2, kSegments - 1}) {
    SCOPED_TRACE(damaged);
    Bytes index = IndexFileOf(FirstSegment());
    for (int i = 0; i < kSegments; ++i) {
      // No data segment holds -5, and as an int32 it takes the same space as the right value. The
      // segment's lengths still agree, so only a comparison of the metadata bytes can find the
      // difference.
      const Bytes one = IndexFileOf(segment(i == damaged ? -5 : i));
      index.insert(index.end(), one.begin(), one.end());
    }
    Write("f.zarf_index", index);
    uint64_t h = 0;
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), ZRF_OPEN_MODE_OPEN, 0, 4713, &h, &status, 0, 0,
                                           0.5));
    EXPECT_EQ(damaged >= 0, (status & ZRF_OPEN_STATUS_INDEX_IGNORED) != 0);
    EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 2u * (kSegments + 1));
    ASSERT_EQ(0, ZrfFileClose_NT(h));
    EXPECT_TRUE(Read("f.zarf") == data);
  }
}

TEST_F(LoaderIndexTest, WalksAConsistentIndexFileInsteadOfTheData) {
  const Bytes data = TwoSegments();
  Write("f.zarf", data);
  Write("f.zarf_index", IndexFileOf(data));
  uint64_t h = 0;
  uint32_t status = 99;
  ASSERT_EQ(ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), 4, 0, 4713, &h, &status, 0, 0, 0.5),
            0);
  // The handle comes straight from the library call and is not closed in this test, so it is put
  // in the fixture's list of open handles.
  open_.push_back(h);
  EXPECT_EQ(status & ZRF_OPEN_STATUS_INDEX_IGNORED, 0u);
  EXPECT_FALSE(FileOf(h).indexUse.ignoreIndex);
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 5u);
  // The running size equals the whole index file only if the walk took in both of its segments.
  EXPECT_EQ(FileOf(h).io.runningIndexSize, IndexFileOf(data).size());
}

TEST_F(LoaderIndexTest, ReportsAnIndexOutOfStepAndLoadsTheDataFile) {
  const Bytes data = TwoSegments();
  const Bytes full = IndexFileOf(data);
  // A well-formed segment that the data file lacks. If the index were believed, kC would have 6
  // values instead of 5.
  const Bytes another = Segment(kNewSegment, Meta().Obj(kC, Idx(3, 1)).Build(), I32s({9}));
  struct Case {
    const char* what;
    Bytes index;
  } cases[] = {
      {"index of the first segment only", IndexFileOf(FirstSegment())},
      {"index ahead of the data", Concat({full, IndexFileOf(another)})},
      {"metadata cut off", Bytes(full.begin(), full.end() - 3)},
      {"bytes after the last segment", Concat({full, Bytes(5, 0)})},
      {"cut off inside the first lead-in", Bytes(full.begin(), full.begin() + 10)},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Write("f.zarf", data);
    Write("f.zarf_index", t.index);
    uint64_t h = 0;
    uint32_t status = 0;
    ASSERT_EQ(
        ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), 0, 0, 4713, &h, &status, 0, 0, 0.5), 0);
    EXPECT_EQ(status & ZRF_OPEN_STATUS_INDEX_IGNORED, ZRF_OPEN_STATUS_INDEX_IGNORED);
    // The wrong index costs only the shortcut: the open succeeds, and the five values come from
    // the data file.
    EXPECT_FALSE(FileOf(h).indexUse.useIndex);
    EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 5u);
    // A second open of the open file reports the same.
    uint64_t h2 = 0;
    // Cleared so that the flag checked below can only come from the second open, made while the
    // first handle is still open.
    status = 0;
    ASSERT_EQ(
        ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), 4, 0, 4713, &h2, &status, 0, 0, 0.5), 0);
    EXPECT_EQ(status, ZRF_OPEN_STATUS_INDEX_IGNORED);
    EXPECT_EQ(ZrfFileClose_NT(h2), 0);
    EXPECT_EQ(ZrfFileClose_NT(h), 0);
    // The index file is neither used nor removed.
    EXPECT_EQ(Read("f.zarf_index"), t.index);
  }
}

// Content that is no index at all makes the open fail, unlike an index that is merely out of step,
// where the load falls back to the data file.
TEST_F(LoaderIndexTest, RefusesAnIndexFileOfAnotherFormat) {
  Write("f.zarf", TwoSegments());
  Write("f.zarf_index", Bytes(40, 'x'));
  uint64_t h = 0;
  EXPECT_EQ(Open("f.zarf", 4, &h), ZRF_ERR_NOT_ZARF);
}

TEST_F(LoaderIndexTest, RebuildsAnEmptyIndexAndEmptiesOneBesideAnEmptyDataFile) {
  const Bytes data = TwoSegments();
  Write("f.zarf", data);
  // An empty index file is treated like a missing one and filled from the data file.
  Write("f.zarf_index", {});
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 0, &h), 0);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Read("f.zarf_index"), IndexFileOf(data));

  // The reverse case: the index describes two segments, but the data file has none. The data file
  // decides, so no object may appear and the index size must drop to 0.
  Write("e.zarf", {});
  Write("e.zarf_index", IndexFileOf(data));
  ASSERT_EQ(Open("e.zarf", 0, &h), 0);
  EXPECT_EQ(FileOf(h).model.Count(), 0u);
  EXPECT_EQ(FileOf(h).io.runningIndexSize, 0u);
  ASSERT_EQ(Close(h), 0);
  // Nothing was written: both files are gone.
  EXPECT_FALSE(Exists("e.zarf"));
  EXPECT_FALSE(Exists("e.zarf_index"));
}

// With the flag set, the empty index is neither filled nor removed, and the load walks the data
// file instead.
TEST_F(LoaderIndexTest, AReadOnlyOpenWithoutIndexCreationLeavesAnEmptyIndexFileAlone) {
  const Bytes data = TwoSegments();
  Write("f.zarf", data);
  Write("f.zarf_index", {});
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h, ZRF_OPEN_FLAG_NO_INDEX_CREATE), 0);
  EXPECT_FALSE(FileOf(h).indexUse.useIndex);
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 5u);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Read("f.zarf_index"), Bytes{});
  EXPECT_EQ(Read("f.zarf"), data);
}

TEST_F(LoaderIndexTest, StorageFlagsDecideWhetherAnIndexFileIsKept) {
  const Bytes data = TwoSegments();
  struct Case {
    const char* what;
    uint32_t mode;
    uint32_t flags;
    bool indexBefore;
    bool indexUsed;
    bool indexAfter;
  } cases[] = {
      {"no index creation, none there", 0, ZRF_OPEN_FLAG_NO_INDEX_CREATE, false, false, false},
      {"no index creation, one there", 0, ZRF_OPEN_FLAG_NO_INDEX_CREATE, true, true, true},
      {"extendable storage removes it", 0, ZRF_OPEN_FLAG_EXTENDABLE, true, false, false},
      // An index file a read-only opener does not use stays: it may be one
      // that a writer has just created.
      {"read-only extendable storage leaves it", 4, ZRF_OPEN_FLAG_EXTENDABLE, true, false, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Write("f.zarf", data);
    // Removes what the previous case left behind, so that indexBefore alone decides whether the
    // open finds an index file.
    std::remove(PathOf("f.zarf_index").c_str());
    if (t.indexBefore) Write("f.zarf_index", IndexFileOf(data));
    uint64_t h = 0;
    ASSERT_EQ(Open("f.zarf", t.mode, &h, t.flags), 0);
    EXPECT_EQ(FileOf(h).indexUse.useIndex, t.indexUsed);
    // The count is the same in every case, as the flags choose which file is walked but not what
    // is loaded.
    EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 5u);
    ASSERT_EQ(Close(h), 0);
    EXPECT_EQ(Exists("f.zarf_index"), t.indexAfter);
  }
}

}  // namespace
