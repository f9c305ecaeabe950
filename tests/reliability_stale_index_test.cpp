// An index file that does not decode is no reason to refuse a sound data
// file: like an index that is out of step, it is set aside and the file is
// loaded from the data file. Such index files are left behind when a file
// that was loaded without its out-of-step index is written to, and by
// writers killed half way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/loader_test_support.h"

namespace {

const char* kChannel = "/'g'/'c'";

// Two segments of int32 values 1..6 in channel c; the properties differ
// between recordings of the same layout.
Bytes RecordingOf(const char* unit, int32_t n) {
  return Concat({Segment(kNewSegment,
                         Meta().Obj("/'g'", NoData()).Obj(kChannel, Idx(3, 3), {StringProp("unit_string", unit)}).Build(),
                         I32s({1, 2, 3})),
                 Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA,
                         Meta().Obj(kChannel, Idx(3, 3), {I32Prop("n", n)}).Build(), I32s({4, 5, 6}))});
}

Bytes SoundData() { return RecordingOf("mV", 2); }

struct StaleIndexCase {
  const char* name;
  Bytes index;
};

void PrintTo(const StaleIndexCase& c, std::ostream* os) { *os << c.name; }

std::vector<StaleIndexCase> Cases() {
  const Bytes good = IndexFileOf(SoundData());
  Bytes longPath = good;
  longPath[LEAD_IN_SIZE + 5] = 0x7F;  // the first path length reaches past the metadata
  Bytes badSecondTag = good;
  for (size_t i = LEAD_IN_SIZE; i + 4 <= good.size(); ++i) {
    if (good[i] == 'Z' && good[i + 1] == 'R' && good[i + 2] == 'F' && good[i + 3] == 'h') {
      badSecondTag[i] = 'X';  // the second segment's tag
      break;
    }
  }
  // The index of another file whose lead-ins pass the first checks.
  const Bytes other = IndexFileOf(Segment(
      kNewSegment, Meta().Obj("/'g'", NoData()).Obj("/'g'/'x'", SameAsPrevious()).Build(), I32s({9, 9, 9})));
  // Index files of other recordings of the same layout: every length and
  // offset agrees, only metadata bytes differ (in the first or last segment).
  return {{"path_length_past_the_metadata", longPath},
          {"second_segment_with_a_bad_tag", badSecondTag},
          {"index_of_another_file", other},
          {"same_layout_other_unit", IndexFileOf(RecordingOf("V ", 2))},
          {"same_layout_other_last_property", IndexFileOf(RecordingOf("mV", 3))}};
}

class StaleIndex : public LoaderTest, public ::testing::WithParamInterface<StaleIndexCase> {
 protected:
  std::vector<int32_t> ValuesRead(uint32_t* status) {
    uint64_t file = ZRF_FILE_NONE;
    EXPECT_EQ(0, ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &file,
                                           status, 0, 0, 0.5));
    if (file == ZRF_FILE_NONE) return {};
    uint32_t read = 0;
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &read, file));
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &id));
    std::vector<int32_t> values(16);
    uint64_t count = values.size();
    EXPECT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, id, 1));
    values.resize(count);
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return values;
  }
};

TEST_P(StaleIndex, TheFileIsLoadedFromItsDataFile) {
  Write("f.zarf", SoundData());
  Write("f.zarf_index", GetParam().index);
  uint32_t status = 0;
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), ValuesRead(&status));
  EXPECT_NE(0u, status & ZRF_OPEN_STATUS_INDEX_IGNORED);
}

// The path that leaves such an index behind: loaded without its index, the
// file takes a new segment that its index file never sees.
TEST_P(StaleIndex, AFileWrittenWithoutItsIndexOpensAgain) {
  Write("f.zarf", SoundData());
  Write("f.zarf_index", GetParam().index);
  uint64_t file = ZRF_FILE_NONE, id = ZRF_OBJ_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(PathOf("f.zarf").c_str(), ZRF_OPEN_MODE_OPEN, 0, 4713, &file));
  ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &id));
  const int32_t more[2] = {7, 8};
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, 2, more, file, id));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  uint32_t status = 0;
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}), ValuesRead(&status));
}

// Two recordings of one layout, written by the library, that differ only in
// a unit: the second's data file copied over the first's, beside the first's
// index file, shows the second's unit.
class CopiedOverRecording : public LoaderTest {
 protected:
  void Record(const std::string& name, const char* unit) {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    ASSERT_EQ(0, Open(name, ZRF_OPEN_MODE_CREATE, &file));
    for (int32_t flush = 0; flush < 40; ++flush) {
      ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
      if (flush == 0) {
        ASSERT_EQ(0, ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, unit, file, channel));
      }
      // A changing property gives every flush a segment with metadata.
      ASSERT_EQ(0, ZrfPropSetU_NT("block", ZRF_TYPE_I32, &flush, file, channel));
      const int32_t values[3] = {flush, flush, flush};
      ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, values, file, channel));
      ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    }
    ASSERT_EQ(0, Close(file));
  }

  std::string UnitIn(const std::string& name, uint32_t* status) {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE, prop = ZRF_PROP_NONE;
    EXPECT_EQ(0, ZrfFileOpenExFileInfoU_NT(PathOf(name).c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &file, status, 0,
                                           0, 0.5));
    uint32_t read = 0;
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &read, file));
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel));
    EXPECT_EQ(0, ZrfPropGetIdByNameU_NT("unit_string", &prop, file, channel));
    char* text = nullptr;
    EXPECT_EQ(0, ZrfPropGetU_NT(&text, file, channel, prop));
    const std::string unit = text != nullptr ? text : "<none>";
    ZrfMemFree_NT(reinterpret_cast<void**>(&text));
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return unit;
  }
};

TEST_F(CopiedOverRecording, ShowsItsOwnMetadata) {
  Record("a.zarf", "mV");
  Record("b.zarf", "V ");
  uint32_t status = 0;
  ASSERT_EQ("mV", UnitIn("a.zarf", &status));
  EXPECT_EQ(0u, status & ZRF_OPEN_STATUS_INDEX_IGNORED);
  ASSERT_EQ(Read("a.zarf").size(), Read("b.zarf").size());
  ASSERT_EQ(Read("a.zarf_index").size(), Read("b.zarf_index").size());

  Write("a.zarf", Read("b.zarf"));  // a's index file stays
  EXPECT_EQ("V ", UnitIn("a.zarf", &status));
  EXPECT_NE(0u, status & ZRF_OPEN_STATUS_INDEX_IGNORED);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleIndex, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StaleIndexCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
