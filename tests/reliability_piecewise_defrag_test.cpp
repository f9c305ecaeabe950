// Defragmenting a file piece by piece keeps renames, as defragmenting it
// whole does: an object renamed in a later piece takes the values that
// earlier pieces wrote under its old path. (A later piece's "same as
// previous" after a partial chunk is replayed from
// fuzz/regressions/data_index.)
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/io_test_support.h"
#include "zarf.h"

namespace {

struct Step {
  const char* object;  // renamed object, or the channel that receives values
  const char* rename;  // "KX_UpdateGroupName" / "KX_UpdateChannelName", or null for values
  const char* value;   // the new name
};

struct RenameCase {
  const char* name;
  std::vector<Step> steps;  // one flush (and so one segment) each
  std::map<std::string, std::vector<int32_t>> expected;
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

// Every channel with values, by path.
std::map<std::string, std::vector<int32_t>> Int32Channels(const std::string& path) {
  std::map<std::string, std::vector<int32_t>> out;
  uint64_t file = ZRF_FILE_NONE;
  EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &file));
  uint32_t status = 0;
  EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
  uint64_t id = ZRF_OBJ_NONE;
  EXPECT_EQ(0, ZrfFileBufGetFirstObjId_NT(&id, file));
  while (id != ZRF_OBJ_NONE) {
    char* name = nullptr;
    EXPECT_EQ(0, ZrfFileBufGetObjPathU_NT(&name, file, id));
    std::vector<int32_t> values(64);
    uint64_t count = values.size();
    if (ZrfObjRawGet_NT(values.data(), 0, &count, file, id, 1) == 0 && count != 0) {
      values.resize(count);
      out[name] = values;
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&name));
    uint64_t next = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileBufGetNextObjId_NT(&next, file, id));
    id = next;
  }
  EXPECT_EQ(0, ZrfFileClose_NT(file));
  return out;
}

class DefragRename : public IoTempDirTest, public ::testing::WithParamInterface<RenameCase> {
 protected:
  // Writes the steps; each channel step appends the next value of a counter.
  void WriteSteps(const std::string& path) {
    uint64_t file = ZRF_FILE_NONE;
    ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, 4713, &file));
    int32_t next = 1;
    for (const Step& s : GetParam().steps) {
      uint64_t id = ZRF_OBJ_NONE;
      ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(s.object, file, &id)) << s.object;
      if (s.rename != nullptr) {
        ASSERT_EQ(0, ZrfPropSetU_NT(s.rename, ZRF_TYPE_STRING, s.value, file, id));
      } else {
        ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, 1, &next, file, id));
        ++next;
      }
      ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    }
    ASSERT_EQ(0, ZrfFileClose_NT(file));
  }
};

TEST_P(DefragRename, PiecewiseKeepsWhatWholeKeeps) {
  const std::string path = PathOf("renamed.zarf");
  WriteSteps(path);
  ASSERT_EQ(GetParam().expected, Int32Channels(path)) << "as written";
  // Pieces of one segment each: every rename lands in a piece of its own.
  ASSERT_EQ(0, ZrfFileDefragmentExU_NT(path.c_str(), PathOf("work.zarf").c_str(), 1, 1, 1, 1));
  EXPECT_EQ(GetParam().expected, Int32Channels(path)) << "defragmented piece by piece";
  ASSERT_EQ(0, ZrfFileDefragmentU_NT(path.c_str(), PathOf("work.zarf").c_str()));
  EXPECT_EQ(GetParam().expected, Int32Channels(path)) << "defragmented whole";
}

const RenameCase kCases[] = {
    {"channel",
     {{"/'g'/'a'", nullptr, nullptr}, {"/'g'/'a'", "KX_UpdateChannelName", "b"}, {"/'g'/'b'", nullptr, nullptr}},
     {{"/'g'/'b'", {1, 2}}}},
    {"group",
     {{"/'g'/'a'", nullptr, nullptr},
      {"/'g'/'c'", nullptr, nullptr},
      {"/'g'", "KX_UpdateGroupName", "h"},
      {"/'h'/'a'", nullptr, nullptr}},
     {{"/'h'/'a'", {1, 3}}, {"/'h'/'c'", {2}}}},
    {"channel_then_its_group",
     {{"/'g'/'a'", nullptr, nullptr},
      {"/'g'/'a'", "KX_UpdateChannelName", "b"},
      {"/'g'", "KX_UpdateGroupName", "h"},
      {"/'h'/'b'", nullptr, nullptr}},
     {{"/'h'/'b'", {1, 2}}}},
    {"rename_back",
     {{"/'g'/'a'", nullptr, nullptr},
      {"/'g'/'a'", "KX_UpdateChannelName", "b"},
      {"/'g'/'b'", nullptr, nullptr},
      {"/'g'/'b'", "KX_UpdateChannelName", "a"},
      {"/'g'/'a'", nullptr, nullptr}},
     {{"/'g'/'a'", {1, 2, 3}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DefragRename, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

}  // namespace
