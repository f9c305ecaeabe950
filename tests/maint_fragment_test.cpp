// Whether a file is fragmented, and whether defragmenting it is worth it.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loader_test_support.h"
#include "support/maint_test_support.h"

namespace {

// Asks two questions about small hand-built files: by path, whether defragmenting is worth it, and
// by open handle, whether the file is fragmented. This function yields one segment that lists a
// single channel with one int32 value, so a test sets the segment count by how many it joins. The
// answer about worth arrives through a pointer, apart from the return code, and depends on a size
// floor, a segment limit and the ratio of index file to data file.
Bytes Small(const std::string& channel, int32_t value, uint32_t toc = kNewSegment) {
  return Segment(toc, Meta().Obj("/'g'/'" + channel + "'", Idx(ZRF_TYPE_I32, 1)).Build(), I32s({value}));
}

class NeededTest : public MaintTest {
 protected:
  int32_t Needed(const std::string& name, uint64_t floor, uint64_t limit, double ratio, zrfBool* answer) {
    *answer = 7;
    return ZrfIsDefragmentNeededU_NT(PathOf(name).c_str(), answer, floor, limit, ratio);
  }
};

struct NeededCase {
  const char* name;
  uint32_t segments;
  bool withIndex;
  uint64_t floor;
  uint64_t limit;
  double ratio;
  bool answer;
};

class NeededCaseTest : public NeededTest, public ::testing::WithParamInterface<NeededCase> {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two segments of one value each have an index file nearly as large as
// the data file.
const NeededCase kNeeded[] = {
    {"IndexLargeAgainstData", 2, true, 0, 100, 0.5, true},
    {"RatioOneIsNeverPassed", 2, true, 0, 100, 1.0, false},
    {"RatioAboveOneMeansHalf", 2, true, 0, 100, 2.0, true},
    {"RatioNaNMeansHalf", 2, true, 0, 100, kNaN, true},
    {"NoIndexNoRatio", 2, false, 0, 100, 0.5, false},
    {"MoreSegmentsThanTheLimit", 5, false, 0, 4, 0.5, true},
    {"AsManySegmentsAsTheLimit", 5, false, 0, 5, 0.5, false},
    {"LimitZeroMeansHundred", 101, false, 0, 0, 0.5, true},
    {"NotAboveTheFloor", 101, false, 1000000, 4, 0.5, false},
};

TEST_P(NeededCaseTest, Answers) {
  const NeededCase& c = GetParam();
  Bytes data;
  // A different channel per segment, so no segment repeats the layout of another: five segments
  // give c0 to c4.
  for (uint32_t i = 0; i < c.segments; ++i) data = Concat({data, Small("c" + std::to_string(i), int32_t(i))});
  Write("run.zarf", data);
  if (c.withIndex) Write("run.zarf_index", IndexFileOf(data));
  zrfBool answer = 0;
  ASSERT_EQ(Needed("run.zarf", c.floor, c.limit, c.ratio, &answer), 0);
  EXPECT_EQ(answer, c.answer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeededCaseTest, ::testing::ValuesIn(kNeeded),
                         [](const ::testing::TestParamInfo<NeededCase>& info) { return std::string(info.param.name); });

TEST_F(NeededTest, SmallFileIsNotReadAtAll) {
  // Exactly 100 bytes: a floor of 100 is not exceeded, a floor of 99 is.
  Write("junk.zarf", Bytes(100, 0xEE));
  zrfBool answer = 0;
  EXPECT_EQ(Needed("junk.zarf", 100, 1, 0.5, &answer), 0);
  EXPECT_EQ(answer, 0);
  // Above the floor its first lead-in is read, and refused.
  EXPECT_EQ(Needed("junk.zarf", 99, 1, 0.5, &answer), ZRF_ERR_NOT_ZARF);
}

TEST_F(NeededTest, AcquisitionRawDataIsNeverWorthIt) {
  // Three segments exceed the limit of 1, which would otherwise give yes. The raw data flag on the
  // first segment alone turns that into no.
  Write("run.zarf", Concat({Small("a", 1, kNewSegment | TOC_VOREX_RAW_DATA), Small("b", 2), Small("c", 3)}));
  zrfBool answer = 1;
  ASSERT_EQ(Needed("run.zarf", 0, 1, 0.5, &answer), 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(NeededTest, Failures) {
  // Ten bytes are too few for a lead-in. The limit of 100 is not reached by the good segment, so
  // the scan goes on into the cut one.
  Write("cut.zarf", Concat({Small("a", 1), Bytes(10, 0)}));
  zrfBool answer = 0;
  EXPECT_EQ(Needed("cut.zarf", 0, 100, 0.5, &answer), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(Needed("missing.zarf", 0, 100, 0.5, &answer), ZRF_ERR_NOT_FOUND);
  // The file exists and the path is valid, which leaves the null answer pointer as the cause.
  EXPECT_EQ(ZrfIsDefragmentNeededU_NT(PathOf("cut.zarf").c_str(), nullptr, 0, 0, 0.5), ZRF_ERR_INVALID_ARGUMENT);
  for (const char* path : {static_cast<const char*>(nullptr), "", "/"}) {
    EXPECT_EQ(ZrfIsDefragmentNeededU_NT(path, &answer, 0, 0, 0.5), ZRF_ERR_INVALID_PATH);
  }
}

TEST_F(MaintTest, FragmentedCountsIndexesOfEveryObject) {
  Write("one.zarf", Small("a", 1));
  EXPECT_EQ(Fragmented("one.zarf"), -1);
  // The same channel with another layout in a second segment: two indexes.
  Write("two.zarf", Concat({Small("a", 1), Segment(kNewSegment, Meta().Obj("/'g'/'a'", Idx(ZRF_TYPE_I32, 2)).Build(), I32s({2, 3}))}));
  EXPECT_EQ(Fragmented("two.zarf"), 0);
  EXPECT_EQ(ZrfFileIsFragmented_NT(ZRF_FILE_NONE), ZRF_ERR_BAD_HANDLE);
}

}  // namespace
