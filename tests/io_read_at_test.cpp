// Positioned reads of every storage kind: the bytes at a position, counted
// up to the end of the stored bytes (or of a window), and the current
// position left where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "io/zrfFileHandle.h"
#include "io/zrfFileInMemory.h"
#include "io/zrfFilePartial.h"
#include "io/zrfFileStdBufed.h"
#include "io/zrfInMemoryParam.h"
#include "support/io_test_support.h"

namespace {

constexpr uint64_t kFileLength = 100;
// The partial handle's window of the 100-byte file.
constexpr uint64_t kWindowStart = 30, kWindowLength = 50;

enum class Kind { Disk, Partial, InMemory };

class ReadAtTest : public IoTempDirTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    for (uint64_t i = 0; i < kFileLength; ++i) bytes_.push_back(static_cast<char>('a' + i % 26));
    WriteFile(PathOf("f.zarf"), bytes_);
    zrfInMemoryParam param;
    switch (GetParam()) {
      case Kind::Disk:
        handle_ = std::make_unique<zrfFileStdBufed>();
        ASSERT_NE(nullptr, handle_->Open(PathOf("f.zarf"), "r"));
        break;
      case Kind::Partial:
        param.windowStart = kWindowStart;
        param.windowLength = kWindowLength;
        handle_ = std::make_unique<zrfFilePartial>();
        handle_->Configure(param.ToParameter());
        ASSERT_NE(nullptr, handle_->Open(PathOf("f.zarf"), "r"));
        bytes_ = bytes_.substr(kWindowStart, kWindowLength);
        break;
      case Kind::InMemory:
        param.source = bytes_.data();
        param.sourceLength = bytes_.size();
        handle_ = std::make_unique<zrfFileInMemory>();
        handle_->Configure(param.ToParameter());
        handle_->Open("mem.zarf", "r");
        ASSERT_TRUE(handle_->isOpen());
        break;
    }
  }

  std::string bytes_;  // what the handle shows
  std::unique_ptr<zrfFileHandle> handle_;
};

}  // namespace

TEST_P(ReadAtTest, ReadsAtThePositionAndLeavesTheStreamWhereItWas) {
  const uint64_t size = bytes_.size();
  struct Case {
    uint64_t position, length;
    uint64_t expected;  // bytes that arrive
  } cases[] = {
      {0, 10, 10}, {7, 13, 13}, {size - 4, 4, 4}, {size - 4, 10, 4}, {size, 1, 0}, {size + 1000, 8, 0},
      {3, 0, 0},
  };
  handle_->Seek(5, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position << "+" << c.length);
    std::string buffer(c.length, '?');
    uint64_t count = 99;
    EXPECT_EQ(c.expected == c.length, handle_->ReadAt(buffer.data(), c.position, c.length, &count));
    EXPECT_EQ(c.expected, count);
    EXPECT_EQ(bytes_.substr(c.position < size ? c.position : size, c.expected), buffer.substr(0, c.expected));
    EXPECT_EQ(std::string(c.length - c.expected, '?'), buffer.substr(c.expected));
  }
  // The current position did not move: a plain read goes on from 5.
  std::string next(3, '?');
  ASSERT_TRUE(handle_->Read(next.data(), next.size(), nullptr));
  EXPECT_EQ(bytes_.substr(5, 3), next);
}

INSTANTIATE_TEST_SUITE_P(EveryStorage, ReadAtTest,
                         ::testing::Values(Kind::Disk, Kind::Partial, Kind::InMemory));
