// What a flush wrote is in the file as the operating system holds it, and
// that file is readable at every moment between flushes: a copy of the
// bytes taken while the writer still has the file open is what a reader in
// another process sees, and what remains when the writer is killed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/io_test_support.h"
#include "zarf.h"

namespace {

struct FlushCase {
  const char* name;
  uint32_t version;
  uint32_t flags;
  std::vector<uint32_t> modes;  // one flush per entry, each after three more values
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class FlushVisibility : public IoTempDirTest, public ::testing::WithParamInterface<FlushCase> {
 protected:
  // Opens a copy of the file's current bytes and returns every value of
  // the channel; fails the test when the copy does not open.
  std::vector<double> ValuesOfCopy(const std::string& path) {
    const std::string copy = PathOf("copy.zarf");
    WriteFile(copy, ReadFile(path));
    std::remove((copy + "_index").c_str());
    uint64_t file = ZRF_FILE_NONE;
    const int32_t opened = ZrfFileOpenExU_NT(copy.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file);
    EXPECT_EQ(0, opened) << "the file as it stands between flushes does not open";
    if (opened != 0) return {};
    uint32_t status = 0;
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", file, &id));
    std::vector<double> values(256);
    uint64_t count = values.size();
    if (id != ZRF_OBJ_NONE) {
      EXPECT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, id, 1));
    } else {
      count = 0;
    }
    values.resize(count);
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return values;
  }
};

TEST_P(FlushVisibility, EveryFlushedValueIsInTheFileAtOnce) {
  const FlushCase& c = GetParam();
  const std::string path = PathOf("live.zarf");
  uint64_t file = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, c.flags, c.version, &file));
  std::vector<double> written;
  for (size_t i = 0; i < c.modes.size(); ++i) {
    SCOPED_TRACE("flush " + std::to_string(i) + " in mode " + std::to_string(c.modes[i]));
    uint64_t channel = ZRF_OBJ_NONE;
    ASSERT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'/'c'", file, &channel));
    const double block[3] = {i * 3.0, i * 3.0 + 1, i * 3.0 + 2};
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, 3, block, file, channel));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(c.modes[i], file));
    written.insert(written.end(), block, block + 3);
    EXPECT_EQ(written, ValuesOfCopy(path));
  }
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  EXPECT_EQ(written, ValuesOfCopy(path));
}

// Flushes without new metadata append raw data to the last segment in
// version 4713, also right after a flush to disk has patched that segment's
// length; version 4712 writes a segment per flush.
const FlushCase kCases[] = {
    {"v4713_normal_flushes", 4713, 0, {1, 1, 0, 1}},
    {"v4713_append_after_flush_to_disk", 4713, 0, {2, 1, 1, 3, 0, 2}},
    {"v4713_big_endian", 4713, ZRF_OPEN_FLAG_BIG_ENDIAN, {1, 2, 1, 3, 1}},
    {"v4713_aligned_storage", 4713, ZRF_OPEN_FLAG_EXTENDABLE, {1, 1, 2, 1}},
    {"v4712", 4712, 0, {0, 1, 2, 1, 3, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FlushVisibility, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FlushCase>& info) { return std::string(info.param.name); });

}  // namespace
