// Defragmentation of files written in many segments: the whole-file path,
// the piecewise path with its second pass, and what a failure leaves.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loader_test_support.h"
#include "support/maint_test_support.h"

namespace {

constexpr uint64_t kDefaultLimit = 100000;
constexpr uint64_t kDefaultPerPiece = 100000;
constexpr uint64_t kDefaultThreshold = 104857600;
constexpr uint64_t kDefaultPieceLength = 1073741824;

struct DefragCase {
  const char* name;
  MaintRecipe recipe;
  // Tuning handed to ZrfFileDefragmentExU.
  uint64_t segmentLimit;
  uint64_t segmentsPerPiece;
  uint64_t sizeThreshold;
  uint64_t pieceLength;
};

// The file holds the same objects as before, in the same order, each with
// its properties and values.
void ExpectSameObjects(const MaintSnapshot& before, const MaintSnapshot& after) {
  EXPECT_EQ(after.order, before.order);
  for (const std::string& path : before.order) {
    EXPECT_TRUE(after.objects.at(path) == before.objects.at(path)) << path;
  }
}

class DefragTest : public MaintTest, public ::testing::WithParamInterface<DefragCase> {};

// Whole-file path below the size threshold; a big-endian file; the
// piecewise path with pieces of many small segments (in memory) and of
// large segments (through windows of the file), which needs the second
// pass; a file written in one session, which has no place to cut it.
const DefragCase kCases[] = {
    {"WholeInMemory", {1, 3000, false, 4713}, kDefaultLimit, kDefaultPerPiece, kDefaultThreshold,
     kDefaultPieceLength},
    {"WholeBigEndian", {1, 1500, true, 4713}, kDefaultLimit, kDefaultPerPiece, kDefaultThreshold,
     kDefaultPieceLength},
    {"WholeVersion4712", {2, 800, false, 4712}, kDefaultLimit, kDefaultPerPiece, kDefaultThreshold,
     kDefaultPieceLength},
    {"WholeFromDisk", {3, 400, false, 4713}, 1000000, kDefaultPerPiece, 4096, kDefaultPieceLength},
    {"PiecesInMemory", {12, 10, false, 4713}, 10, 10, 4096, 8192},
    {"PiecesThroughWindows", {6, 300, true, 4713}, 10, 1000000, 4096, 8192},
    {"SegmentsThatContinueTheirList", {1, 2000, false, 4713}, 10, 50, 4096, 8192},
};

TEST_P(DefragTest, KeepsEveryObjectPropertyAndValue) {
  const DefragCase& c = GetParam();
  WriteRecipe("run.zarf", c.recipe);
  const MaintSnapshot before = Snapshot("run.zarf");
  ASSERT_EQ(Fragmented("run.zarf"), 0);
  const int64_t sizeBefore = OsSize(PathOf("run.zarf"));

  ASSERT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), c.segmentLimit,
                                    c.segmentsPerPiece, c.sizeThreshold, c.pieceLength),
            0);

  EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
  ExpectSameObjects(before, Snapshot("run.zarf"));
  EXPECT_EQ(Fragmented("run.zarf"), -1);
  EXPECT_LT(OsSize(PathOf("run.zarf")) * 4, sizeBefore);
  // The index file describes the new file: it repeats its one segment's
  // lead-in and metadata.
  EXPECT_EQ(Read("run.zarf_index"), IndexFileOf(Read("run.zarf")));
}

INSTANTIATE_TEST_SUITE_P(Paths, DefragTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DefragCase>& info) { return std::string(info.param.name); });

TEST_F(MaintTest, DefragmentKeepsTheFilesAccessBits) {
  WriteRecipe("run.zarf", {1, 50, false, 4713});
  ASSERT_EQ(chmod(PathOf("run.zarf").c_str(), 0644), 0);
  ASSERT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str()), 0);
  struct stat status;
  ASSERT_EQ(stat(PathOf("run.zarf").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// The U form renames only; the A form copies the work file across.
TEST_F(MaintTest, WorkFileOnAnotherFileSystem) {
  char pattern[] = "/dev/shm/zarf-maint-XXXXXX";
  struct stat here;
  struct stat there;
  if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no second file system";
  const std::string other = pattern;
  if (stat(dir_.c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
    std::filesystem::remove_all(other);
    GTEST_SKIP() << "no second file system";
  }
  WriteRecipe("run.zarf", {1, 300, false, 4713});
  const MaintSnapshot before = Snapshot("run.zarf");
  const Bytes data = Read("run.zarf");
  const Bytes index = Read("run.zarf_index");
  const std::string work = other + "/work";

  EXPECT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), work.c_str()), ZRF_ERR_FILE_ACCESS);
  EXPECT_EQ(Read("run.zarf"), data);
  EXPECT_EQ(Read("run.zarf_index"), index);
  EXPECT_TRUE(std::filesystem::is_empty(other));

  EXPECT_EQ(ZrfFileDefragmentA_NT(PathOf("run.zarf").c_str(), work.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(other));
  std::filesystem::remove_all(other);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
  ExpectSameObjects(before, Snapshot("run.zarf"));
  EXPECT_EQ(Fragmented("run.zarf"), -1);
}

TEST_F(MaintTest, DefragmentOfAnOpenFileFailsWithFive) {
  WriteRecipe("run.zarf", {1, 20, false, 4713});
  const Bytes data = Read("run.zarf");
  uint64_t h = ZRF_FILE_NONE;
  ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  const Bytes index = Read("run.zarf_index");
  EXPECT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str()), ZRF_ERR_FILE_IN_USE);
  EXPECT_EQ(Read("run.zarf"), data);
  EXPECT_EQ(Read("run.zarf_index"), index);
}

// A file whose rewrite must fail: written byte by byte, with an index file.
struct FailureCase {
  const char* name;
  Bytes data;
  const char* workName;  // below the test directory
  uint64_t sizeThreshold;
  int32_t code;
};

Bytes Plain(const std::string& channel, std::initializer_list<int32_t> values) {
  return Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Obj("/'g'/'" + channel + "'", Idx(ZRF_TYPE_I32, values.size())).Build(),
                 I32s(values));
}

// Acquisition raw data in the third segment; objects deeper than a channel
// in the second.
const Bytes kVorexLate = Concat({Plain("a", {1, 2}), Plain("b", {3, 4}),
                                 Segment(kNewSegment, Meta().Obj("/'g'/'raw'", Idx(ZRF_TYPE_VOREX_RAW, 4)).Build(), Bytes(16, 7))});
const Bytes kDeeper = Concat({Plain("a", {1, 2}), Segment(kNewSegment, Meta().Obj("/'g'/'c'/'d'", Idx(ZRF_TYPE_I32, 1)).Build(), I32s({5}))});

class DefragFailureTest : public MaintTest, public ::testing::WithParamInterface<FailureCase> {};

const FailureCase kFailures[] = {
    {"WorkDirectoryIsAFile", Plain("a", {1, 2, 3}), "blocker/work", kDefaultThreshold, ZRF_ERR_FILE_ACCESS},
    {"WorkDirectoryMissing", Plain("a", {1, 2, 3}), "missing/work", kDefaultThreshold, ZRF_ERR_NOT_FOUND},
    {"AcquisitionRawData", kVorexLate, "work", kDefaultThreshold, ZRF_ERR_VOREX_REWRITE},
    // Pieces of one segment each: the first two are written before the
    // third fails.
    {"AcquisitionRawDataInALaterPiece", kVorexLate, "work", 64, ZRF_ERR_VOREX_REWRITE},
    {"SkippedSubObjects", kDeeper, "work", kDefaultThreshold, ZRF_ERR_HAS_SKIPPED},
};

TEST_P(DefragFailureTest, LeavesFileAndIndexByteForByte) {
  const FailureCase& c = GetParam();
  Write("run.zarf", c.data);
  Write("run.zarf_index", IndexFileOf(c.data));
  Write("blocker", Bytes{1});
  const std::vector<std::string> files = Listing();

  EXPECT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf(c.workName).c_str(), 1, 1,
                                    c.sizeThreshold, 64),
            c.code);
  EXPECT_EQ(Read("run.zarf"), c.data);
  EXPECT_EQ(Read("run.zarf_index"), IndexFileOf(c.data));
  EXPECT_EQ(Listing(), files);
}

INSTANTIATE_TEST_SUITE_P(Failures, DefragFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Files written by other writers: values interleaved row by row, an index
// file that belongs to another version of the data file, a last segment
// that was never finished.
struct ByteCase {
  const char* name;
  Bytes data;
  Bytes index;  // empty: none
};

const Bytes kTwoChannels = Meta().Obj("/'g'", NoData()).Obj("/'g'/'a'", Idx(ZRF_TYPE_I32, 2)).Obj("/'g'/'b'", Idx(ZRF_TYPE_I32, 2)).Build();
const ByteCase kByteCases[] = {
    {"Interleaved", Segment(kNewSegment | TOC_INTERLEAVED, kTwoChannels, I32s({1, 2, 3, 4})), {}},
    // The index file says 'a' alone holds four values.
    {"IndexOutOfStep", Segment(kNewSegment, kTwoChannels, I32s({1, 3, 2, 4})),
     IndexFileOf(Segment(kNewSegment, Meta().Obj("/'g'/'a'", Idx(ZRF_TYPE_I32, 4)).Build(), I32s({1, 3, 2, 4})))},
    {"Unfinished", Segment(kNewSegment, kTwoChannels, I32s({1, 3, 2, 4}), 4713, true), {}},
};

class DefragBytesTest : public MaintTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(DefragBytesTest, KeepsTheValues) {
  const ByteCase& c = GetParam();
  Write("run.zarf", c.data);
  if (!c.index.empty()) Write("run.zarf_index", c.index);
  for (uint64_t threshold : {uint64_t{1}, uint64_t{104857600}}) {
    ASSERT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), 100, 100, threshold, 64), 0);
    const MaintSnapshot after = Snapshot("run.zarf");
    EXPECT_EQ(after.objects.at("/'g'/'a'").values, I32s({1, 3})) << threshold;
    EXPECT_EQ(after.objects.at("/'g'/'b'").values, I32s({2, 4})) << threshold;
    EXPECT_EQ(Read("run.zarf_index"), IndexFileOf(Read("run.zarf")));
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, DefragBytesTest, ::testing::ValuesIn(kByteCases),
                         [](const ::testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

TEST_F(MaintTest, DefragmentWithoutIndexFileLeavesNoneOnFailure) {
  Write("run.zarf", kDeeper);
  EXPECT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str()), ZRF_ERR_HAS_SKIPPED);
  EXPECT_EQ(Listing(), std::vector<std::string>{"run.zarf"});
}

TEST_F(MaintTest, DefragmentRefusesBadPaths) {
  struct {
    const char* path;
    const char* work;
    int32_t code;
  } cases[] = {
      {nullptr, "w", ZRF_ERR_INVALID_PATH},
      {"", "w", ZRF_ERR_INVALID_PATH},
      {"/", "w", ZRF_ERR_INVALID_PATH},
      {"x.zarf", nullptr, ZRF_ERR_INVALID_PATH},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZrfFileDefragmentU_NT(c.path, c.work), c.code);
  }
  EXPECT_EQ(ZrfFileDefragmentU_NT(PathOf("none.zarf").c_str(), PathOf("work").c_str()), ZRF_ERR_NOT_FOUND);
}

}  // namespace
