// Positioned reads of the three storage kinds: the bytes at a position, a
// count cut at the end, and the current position left where it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "io/zrfFileHandle.h"
#include "io/zrfFileInMemory.h"
#include "io/zrfFilePartial.h"
#include "io/zrfInMemoryParam.h"
#include "support/error_code_test_support.h"
#include "support/io_test_support.h"
#include "zarf_errors.h"

namespace {

constexpr uint64_t kFileLength = 3000;
constexpr uint64_t kWindowStart = 500;
constexpr uint64_t kWindowLength = 2000;
constexpr uint64_t kSmallBlock = 1024;

std::string Pattern(uint64_t length) {
  std::string bytes(length, '\0');
  for (uint64_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

class ReadAtTest : public IoTempDirTest {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    path_ = PathOf("data.zarf");
    data_ = Pattern(kFileLength);
    WriteFile(path_, data_);
  }

  // Checks reads at positions inside, across and past the end of `visible`
  // (the bytes the handle shows), and that none of them moves the handle.
  static void CheckReads(zrfFileHandle& h, const std::string& visible) {
    const uint64_t size = visible.size();
    h.Seek(7, 0);
    struct Case {
      uint64_t position, length, expected;
    } cases[] = {
        {0, 10, 10},
        {size / 2, 1500, std::min<uint64_t>(1500, size - size / 2)},
        {size - 5, 20, 5},
        {size, 1, 0},
        {size + 100, 4, 0},
        {3, 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.position);
      std::string buffer(c.length, '?');
      uint64_t count = 99;
      errno = EIO;
      const bool complete = h.ReadAt(buffer.data(), c.position, c.length, &count);
      EXPECT_EQ(c.expected == c.length, complete);
      EXPECT_EQ(c.expected, count);
      if (!complete) {
        EXPECT_EQ(0, errno) << "a short read at the end is not an error";
      }
      EXPECT_EQ(visible.substr(std::min(c.position, size), c.expected), buffer.substr(0, c.expected));
      EXPECT_EQ(7u, h.Seek(0, 1));
    }
  }

  std::string path_;
  std::string data_;
};

}  // namespace

TEST_F(ReadAtTest, DiskFileReadsAtPositionsAndKeepsItsPlace) {
  zrfFileHandle h;
  ASSERT_NO_THROW(h.Open(path_, zrfStreamMode::kRead));
  CheckReads(h, data_);
  // The next sequential read continues from the kept place.
  char byte = 0;
  ASSERT_TRUE(h.Read(&byte, 1, nullptr));
  EXPECT_EQ(data_[7], byte);
}

TEST_F(ReadAtTest, DiskFileSeesWhatWasJustWritten) {
  zrfFileHandle h;
  ASSERT_NO_THROW(h.Open(path_, zrfStreamMode::kReadWrite));
  h.Seek(0, 2);
  const std::string tail = "appended";
  ASSERT_NO_THROW(h.Write(tail.data(), tail.size()));
  std::string buffer(tail.size(), '?');
  EXPECT_TRUE(h.ReadAt(buffer.data(), kFileLength, buffer.size(), nullptr));
  EXPECT_EQ(tail, buffer);
}

TEST_F(ReadAtTest, PartialHandleCountsFromTheWindowAndEndsWithIt) {
  zrfInMemoryParam window;
  window.windowStart = kWindowStart;
  window.windowLength = kWindowLength;
  zrfFilePartial h;
  h.Configure(window.ToParameter());
  ASSERT_NO_THROW(h.Open(path_, zrfStreamMode::kRead));
  CheckReads(h, data_.substr(kWindowStart, kWindowLength));
}

TEST_F(ReadAtTest, InMemoryFileReadsAcrossItsBlocks) {
  zrfFileInMemory h;
  h.Configure(0);
  h.Open("memory", zrfStreamMode::kCreateNew);
  h.SetBlockSize(kSmallBlock);
  ASSERT_NO_THROW(h.Write(data_.data(), data_.size()));
  ASSERT_EQ(3u, h.blockCount());
  CheckReads(h, data_);
}

TEST_F(ReadAtTest, ClosedHandlesReadNothingAndBadArgumentsRaise) {
  zrfFileHandle closed;
  uint64_t count = 5;
  char byte = 0;
  EXPECT_FALSE(closed.ReadAt(&byte, 0, 1, &count));
  EXPECT_EQ(0u, count);
  zrfFileHandle h;
  ASSERT_NO_THROW(h.Open(path_, zrfStreamMode::kRead));
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { h.ReadAt(nullptr, 0, 1, &count); }));
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { h.ReadAt(&byte, UINT64_MAX, 1, &count); }));
}
