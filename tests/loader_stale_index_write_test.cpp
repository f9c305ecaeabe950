// A file loaded without its out-of-step index file and then written to: the
// new segments go to the data file only, so the index file left beside it
// must not be taken later as describing the grown file. Here the stale index
// ends in an unfinished segment whose raw data lies past the old end of the
// data file: once the data file has grown past it, the index adds up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_test_support.h"

namespace {

const char* kOld = "/'g'/'c'";
const char* kNew = "/'g'/'d'";

Bytes SoundData() {
  return Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Obj(kOld, Idx(3, 3)).Build(), I32s({1, 2, 3}));
}

// The index of the data file, then the lead-in and metadata of an unfinished
// segment the data file does not hold.
Bytes StaleIndex() {
  const Bytes unfinished =
      Segment(kNewSegment, Meta().Obj(kOld, Idx(3, 3)).Build(), Bytes(), 4713, /*unfinished=*/true);
  return Concat({IndexFileOf(SoundData()), IndexFileOf(unfinished)});
}

struct WritingOpen {
  const char* name;
  bool readerFirst;  // a read-only handle loads the file; a writing one joins it
};

void PrintTo(const WritingOpen& c, std::ostream* os) { *os << c.name; }

class StaleIndexWrite : public E2eTest, public ::testing::WithParamInterface<WritingOpen> {};

TEST_P(StaleIndexWrite, TheAppendedValuesReadBackAfterReopening) {
  Write("f.zarf", SoundData());
  Write("f.zarf_index", StaleIndex());
  uint64_t reader = ZRF_FILE_NONE, writer = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
  if (GetParam().readerFirst) {
    ASSERT_EQ(0, Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &reader));
  }
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), ZRF_OPEN_MODE_OPEN, 0, 4713, &writer, &status,
                                         0, 0, 0.5));
  EXPECT_NE(0u, status & ZRF_OPEN_STATUS_INDEX_IGNORED);
  const std::vector<double> appended(16, 2.5);
  ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kNew, writer, &id));
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, appended.size(), appended.data(), writer, id));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, writer));
  ASSERT_EQ(0, ZrfFileClose_NT(writer));
  if (reader != ZRF_FILE_NONE) {
    ASSERT_EQ(0, Close(reader));
  }

  for (const uint32_t flags : {0u, static_cast<uint32_t>(ZRF_OPEN_FLAG_NO_INDEX_CREATE)}) {
    SCOPED_TRACE(flags);
    uint64_t file = ZRF_FILE_NONE;
    ASSERT_EQ(0, Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &file, flags));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Values<int32_t>(file, Find(file, kOld)));
    EXPECT_EQ(appended, Values<double>(file, Find(file, kNew)));
    ASSERT_EQ(0, Close(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Opens, StaleIndexWrite,
                         ::testing::Values(WritingOpen{"writer_loads", false}, WritingOpen{"writer_joins_a_reader", true}),
                         [](const ::testing::TestParamInfo<WritingOpen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
