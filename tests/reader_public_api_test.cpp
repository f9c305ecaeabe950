// Reading back through the exported functions what the writer put into a
// file, while it is open and after it was opened again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/io_test_support.h"
#include "zarf.h"

namespace {

// Drives the exported functions on one file in a temporary directory: values are appended as
// pending, flushed, read back through the same handle and, in two tests, read again after closing
// and reopening. The fixture lists opened handles in open_, so a handle a test leaves open is
// closed before the base teardown runs. The helpers look the channel up by path on each call
// instead of keeping its id.
class ReaderApiTest : public IoTempDirTest {
 protected:
  void TearDown() override {
    for (uint64_t h : open_) ZrfFileClose_NT(h);
    IoTempDirTest::TearDown();
  }

  uint64_t Open(uint32_t mode, uint32_t flags = 0) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(PathOf("run.zarf").c_str(), mode, flags, ZRF_FORMAT_VERSION_4713, &h));
    open_.push_back(h);
    return h;
  }

  void Close(uint64_t h) {
    EXPECT_EQ(0, ZrfFileClose_NT(h));
    // The handle must come from Open and still be listed, because erase needs a real element and
    // not end().
    open_.erase(std::find(open_.begin(), open_.end(), h));
  }

  // Creates or gets the group first, then the object at the path, overwriting the group's id, so
  // the id returned is the channel's.
  uint64_t Channel(uint64_t h, const char* path = "/'g'/'c'") {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT("/'g'", h, &id));
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(path, h, &id));
    return id;
  }

  // Appends the half-open range from .. to in steps of one; 0.5 to 6.5 gives six doubles. A failed
  // ASSERT here leaves only this helper, and the test goes on.
  template <typename T>
  void Append(uint64_t h, uint32_t type, T from, T to) {
    std::vector<T> values(static_cast<size_t>(to - from));
    std::iota(values.begin(), values.end(), from);
    ASSERT_EQ(0, ZrfObjRawSet_NT(type, values.size(), values.data(), h, Channel(h)));
  }

  template <typename T>
  std::vector<T> Read(uint64_t h, uint64_t first, uint64_t count, bool withPending) {
    std::vector<T> out(count);
    EXPECT_EQ(0, ZrfObjRawGetIM_NT(out.data(), first, &count, h, Channel(h), 1, withPending));
    // The call replaces count with the number delivered: asking for 20 from index 8 of 23 values
    // leaves 15.
    out.resize(count);
    return out;
  }

  std::vector<uint64_t> open_;
};

template <typename T>
std::vector<T> Values(T from, T to) {
  std::vector<T> out(static_cast<size_t>(to - from));
  std::iota(out.begin(), out.end(), from);
  return out;
}

TEST_F(ReaderApiTest, ValuesOfSeveralFlushesAndPendingOnes) {
  const uint64_t h = Open(ZRF_OPEN_MODE_CREATE);
  Append<int32_t>(h, ZRF_TYPE_I32, 0, 10);
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h));
  Append<int32_t>(h, ZRF_TYPE_I32, 10, 20);
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h));
  Append<int32_t>(h, ZRF_TYPE_I32, 20, 23);

  uint64_t n = UINT64_MAX;
  ASSERT_EQ(0, ZrfObjRawGetCnt_NT(&n, 0, 1, h, Channel(h)));
  EXPECT_EQ(23u, n);
  EXPECT_EQ(0, ZrfObjRawGetSizeAll_NT(&n, h, Channel(h)));
  // Only flushed values have a size in the file: 20 values of 4 bytes, without the three pending
  // ones.
  EXPECT_EQ(20u * 4, n);
  // The two flushes of the same layout form one run in the file; the
  // pending index is the handle's own.
  EXPECT_EQ(0, ZrfObjGetIdxCnt_NT(&n, h, Channel(h)));
  EXPECT_EQ(2u, n);
  EXPECT_EQ(0, ZrfObjGetIdxCntIM_NT(&n, h, Channel(h)));
  EXPECT_EQ(1u, n);

  EXPECT_EQ(Values<int32_t>(8, 23), Read<int32_t>(h, 8, 20, true));
  EXPECT_EQ(Values<int32_t>(8, 20), Read<int32_t>(h, 8, 20, false));
  // Starts past the 20 values in the file, so the first pending value is skipped as well.
  EXPECT_EQ(Values<int32_t>(21, 23), Read<int32_t>(h, 21, 20, true));
  Close(h);

  const uint64_t again = Open(ZRF_OPEN_MODE_OPEN);
  // The three values never flushed are gone: closing did not write them, so the run ends at 19
  // even though pending values are asked for.
  EXPECT_EQ(Values<int32_t>(3, 20), Read<int32_t>(again, 3, 100, true));
  EXPECT_EQ(0, ZrfObjGetIdxCnt_NT(&n, again, Channel(again)));
  EXPECT_EQ(1u, n);
  uint32_t type = 0;
  EXPECT_EQ(0, ZrfObjRawGetType_NT(&type, again, Channel(again)));
  EXPECT_EQ(uint32_t(ZRF_TYPE_I32), type);
}

TEST_F(ReaderApiTest, BigEndianFileReadsBackInMemoryOrder) {
  const uint64_t h = Open(ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_BIG_ENDIAN);
  Append<double>(h, ZRF_TYPE_F64, 0.5, 6.5);
  ASSERT_EQ(0, ZrfFileBufFlush_NT(2, h));
  EXPECT_EQ(Values<double>(1.5, 6.5), Read<double>(h, 1, 10, false));
  Close(h);
  // Opened without the big-endian flag, so the right values can come back only if the byte order
  // is taken from the file.
  const uint64_t again = Open(ZRF_OPEN_MODE_OPEN);
  EXPECT_EQ(Values<double>(0.5, 6.5), Read<double>(again, 0, 10, false));
}

TEST_F(ReaderApiTest, StringsOfTheFileThenPendingOnes) {
  const uint64_t h = Open(ZRF_OPEN_MODE_CREATE);
  const uint64_t s = Channel(h, "/'g'/'s'");
  const char* first[] = {"alpha", "", "gamma"};
  ASSERT_EQ(0, ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 3, first, nullptr, h, s));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, h));
  const char* second[] = {"delta"};
  ASSERT_EQ(0, ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 1, second, nullptr, h, Channel(h, "/'g'/'s'")));

  char** strings = nullptr;
  uint32_t* lengths = nullptr;
  uint64_t n = UINT64_MAX;
  // The request starts at the second string and is cut to the three that remain, two from the file
  // and one pending.
  ASSERT_EQ(0, ZrfObjRawGetStringU_NT(&strings, &lengths, 1, &n, h, Channel(h, "/'g'/'s'"), 1));
  ASSERT_EQ(3u, n);
  const std::vector<std::string> expected = {"", "gamma", "delta"};
  for (uint64_t i = 0; i < n; ++i) {
    EXPECT_EQ(expected[i], std::string(strings[i], lengths[i]));
    // Each string is its own allocation and is released before the array that holds its pointer.
    ZrfMemFree(reinterpret_cast<void**>(&strings[i]));
  }
  ZrfMemFree(reinterpret_cast<void**>(&strings));
  ZrfMemFree(reinterpret_cast<void**>(&lengths));
}

}  // namespace
