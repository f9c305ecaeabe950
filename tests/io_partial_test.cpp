// The partial handle: a window of a disk file seen as the whole file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "io/zrfFilePartial.h"
#include "io/zrfInMemoryParam.h"
#include "support/io_test_support.h"
#include "zarf_errors.h"

namespace {

std::string Digits(uint64_t length) {
  std::string bytes(length, '\0');
  // Each byte is the last digit of its own offset, so a failed comparison shows how far the data
  // is shifted.
  for (uint64_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('0' + i % 10);
  return bytes;
}

class PartialTest : public IoTempDirTest {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    path_ = PathOf("big.zarf");
    data_ = Digits(100);
    WriteFile(path_, data_);
  }

  // Opens the window [start, start + length) of the 100-byte file.
  void OpenWindow(zrfFilePartial& h, uint64_t start, uint64_t length, zrfStreamMode mode = zrfStreamMode::kReadWrite) {
    zrfInMemoryParam param;
    param.windowStart = start;
    param.windowLength = length;
    h.Configure(param.ToParameter());
    ASSERT_NO_THROW(h.Open(path_, mode));
  }

  std::string path_;
  std::string data_;
};

}  // namespace

TEST_F(PartialTest, OpenFitsTheWindowIntoTheFile) {
  struct Case {
    uint64_t start, length, fittedStart, fittedLength;
  } cases[] = {
      {10, 20, 10, 20},
      {90, 50, 90, 10},
      {150, 10, 100, 0},
      {0, zrfInMemoryParam::zrfWholeFileLength, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    zrfFilePartial h;
    OpenWindow(h, c.start, c.length);
    EXPECT_EQ(c.fittedStart, h.windowStart());
    EXPECT_EQ(c.fittedLength, h.Size());
    EXPECT_EQ(0u, h.Seek(0, 1));
  }
  // Without a parameter the window is the whole file.
  zrfFilePartial whole;
  whole.Configure(0);
  ASSERT_NO_THROW(whole.Open(path_, zrfStreamMode::kRead));
  EXPECT_EQ(100u, whole.Size());
}

TEST_F(PartialTest, ReadsAndSeeksStayInsideTheWindow) {
  zrfFilePartial h;
  OpenWindow(h, 10, 20);

  std::string buffer(30, '?');
  uint64_t count = 0;
  EXPECT_FALSE(h.Read(buffer.data(), buffer.size(), &count));
  EXPECT_EQ(20u, count);
  EXPECT_EQ(data_.substr(10, 20), buffer.substr(0, 20));
  EXPECT_EQ(20u, h.Seek(0, 1));

  struct Case {
    int64_t offset;
    int origin;
    // The rows share one position and depend on their order: -5 from the end gives 20 - 5 = 15,
    // and 3 further gives 18. Offset INT64_MAX must be refused because adding the window's start
    // would overflow.
    int64_t expected;  // -1: fails with 4
  } seeks[] = {
      {5, 0, 5},   {0, 2, 20},  {-5, 2, 15}, {3, 1, 18},
      {-1, 0, -1}, {-21, 2, -1}, {INT64_MAX, 0, -1}, {0, 3, -1},
  };
  for (const Case& c : seeks) {
    SCOPED_TRACE(::testing::Message() << c.offset << " " << c.origin);
    if (c.expected < 0) {
      EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h.Seek(c.offset, c.origin); }));
    } else {
      EXPECT_EQ(uint64_t(c.expected), h.Seek(c.offset, c.origin));
    }
  }

  h.Seek(15, 0);
  ASSERT_TRUE(h.Read(buffer.data(), 5, &count));
  // Window offset 15 is file offset 10 + 15 = 25.
  EXPECT_EQ(data_.substr(25, 5), buffer.substr(0, 5));
  // At or past the window's end nothing is read, though the file goes on.
  EXPECT_FALSE(h.Read(buffer.data(), 1, &count));
  EXPECT_EQ(0u, count);
  // Seeking beyond the window is allowed here, unlike with the in-memory handle. Reading is what
  // stops at the window's end.
  h.Seek(40, 0);
  EXPECT_FALSE(h.Read(buffer.data(), 1, &count));
  EXPECT_EQ(0u, count);
}

TEST_F(PartialTest, TruncateShortensTheWindowNotTheFile) {
  zrfFilePartial h;
  OpenWindow(h, 10, 20);
  EXPECT_NO_THROW(h.Truncate(5));
  EXPECT_EQ(5u, h.Size());
  EXPECT_EQ(5u, h.Seek(0, 1));
  EXPECT_EQ(ZRF_ERR_READ_ONLY_FS, CodeOf([&] { h.Truncate(6); }));
  EXPECT_EQ(5u, h.Size());
  EXPECT_NO_THROW(h.Close());
  EXPECT_EQ(data_, ReadFile(path_));
}

TEST_F(PartialTest, WritesNeverReachBytesAfterTheWindow) {
  {
    zrfFilePartial h;
    OpenWindow(h, 10, 20);
    h.Seek(15, 0);
    ASSERT_NO_THROW(h.Write("abcde", 5));  // ends exactly at the window's end
    EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { h.Write("f", 1); }));
    h.Seek(18, 0);
    EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { h.Write("xyz", 3); }));
    EXPECT_EQ(20u, h.Size());
    EXPECT_NO_THROW(h.Close());
  }
  std::string expected = data_;
  expected.replace(25, 5, "abcde");
  EXPECT_EQ(expected, ReadFile(path_));

  // A window that reaches the file's end grows with what is appended.
  zrfFilePartial tail;
  OpenWindow(tail, 90, zrfInMemoryParam::zrfWholeFileLength);
  tail.Seek(0, 2);
  ASSERT_NO_THROW(tail.Write("+++", 3));
  EXPECT_EQ(13u, tail.Size());
  EXPECT_NO_THROW(tail.WriteAt("!", 1, 1));
  EXPECT_NO_THROW(tail.Close());
  expected.replace(91, 1, "!");
  EXPECT_EQ(expected + "+++", ReadFile(path_));
}

TEST_F(PartialTest, MissingFileFailsToOpen) {
  zrfFilePartial h;
  h.Configure(0);
  EXPECT_EQ(ZRF_ERR_NOT_FOUND, CodeOf([&] { h.Open(PathOf("none.zarf"), zrfStreamMode::kRead); }));
  EXPECT_FALSE(h.isOpen());
  uint64_t count = 1;
  char byte;
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { h.Read(&byte, 1, &count); }));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h.Seek(0, 0); }));
}
