// Positioned transfers (WriteAt, ReadAt) of every handle class: they leave
// the current position alone, and a stream that read ahead sees the bytes a
// positioned write changed under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "io/zrfFileHandleFactory.h"
#include "io/zrfInMemoryParam.h"
#include "support/io_test_support.h"
#include "zarf_errors.h"

namespace {

// The handle classes, each opened on 20 bytes "ABCDEFGHIJKLMNOPQRST"
// (a partial handle on a window of a longer file).
enum class Kind { kStdBufed, kExtendable, kPartial, kInMemory };

const char* const kContents = "ABCDEFGHIJKLMNOPQRST";
constexpr uint64_t kLength = 20;
constexpr uint64_t kWindowStart = 7;

class PositionedTest : public IoTempDirTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    path_ = PathOf("file.zarf");
    const bool partial = GetParam() == Kind::kPartial;
    WriteFile(path_, (partial ? std::string(kWindowStart, '.') : std::string()) + kContents);
    zrfInMemoryParam param;
    param.source = kContents;
    param.sourceLength = kLength;
    if (partial) param.windowStart = kWindowStart;
    handle_ = zrfFileHandleFactory::Create(GetParam() == Kind::kExtendable, GetParam() == Kind::kInMemory, partial,
                                           param.ToParameter());
    handle_->Open(path_, zrfStreamMode::kReadWrite);
    ASSERT_TRUE(handle_->isOpen());
  }

  // What the handle shows from `position` to its end, read at the current
  // position after a seek.
  std::string ReadFrom(uint64_t position) {
    std::string bytes(handle_->Size() - position, '\0');
    handle_->Seek(static_cast<int64_t>(position), 0);
    EXPECT_TRUE(handle_->Read(bytes.data(), bytes.size(), nullptr));
    return bytes;
  }

  std::string path_;
  std::unique_ptr<zrfFileHandle> handle_;
};

}  // namespace

TEST_P(PositionedTest, TransfersLeaveThePositionWhereItWas) {
  zrfFileHandle& h = *handle_;
  h.Seek(3, 0);
  ASSERT_NO_THROW(h.WriteAt("xy", 10, 2));
  EXPECT_EQ(3u, h.Seek(0, 1));
  char back[4] = {};
  uint64_t count = 0;
  ASSERT_TRUE(h.ReadAt(back, 9, 4, &count));
  EXPECT_EQ(4u, count);
  EXPECT_EQ("JxyM", std::string(back, 4));
  EXPECT_EQ(3u, h.Seek(0, 1));
  // A read at the current position goes on from there.
  ASSERT_TRUE(h.Read(back, 2, nullptr));
  EXPECT_EQ("DE", std::string(back, 2));

  // A read past the end stops at it; one at the end gets nothing.
  EXPECT_FALSE(h.ReadAt(back, kLength - 2, 4, &count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ("ST", std::string(back, 2));
  EXPECT_FALSE(h.ReadAt(back, kLength, 1, &count));
  EXPECT_EQ(0u, count);

  // A positioned write at the end makes the file longer.
  ASSERT_NO_THROW(h.WriteAt("++", kLength, 2));
  EXPECT_EQ(kLength + 2, h.Size());
  EXPECT_EQ("ABCDEFGHIJxyMNOPQRST++", ReadFrom(0));
}

TEST_P(PositionedTest, BytesReadAheadShowWhatAPositionedWriteChanged) {
  zrfFileHandle& h = *handle_;
  // The read fills the stream's buffer with the whole file.
  char first[4] = {};
  h.Seek(0, 0);
  ASSERT_TRUE(h.Read(first, 4, nullptr));
  ASSERT_NO_THROW(h.WriteAt("12", 6, 2));  // ahead of the position
  ASSERT_NO_THROW(h.WriteAt("34", 1, 2));  // behind it, in bytes already read
  char next[4] = {};
  ASSERT_TRUE(h.Read(next, 4, nullptr));
  EXPECT_EQ("EF12", std::string(next, 4));
  EXPECT_EQ("A34DEF12IJKLMNOPQRST", ReadFrom(0));
  h.Close();
  if (GetParam() == Kind::kPartial) {
    EXPECT_EQ(std::string(kWindowStart, '.') + "A34DEF12IJKLMNOPQRST", ReadFile(path_));
  } else if (GetParam() != Kind::kInMemory) {
    EXPECT_EQ("A34DEF12IJKLMNOPQRST", ReadFile(path_));
  }
}

TEST_P(PositionedTest, AWriteAtAPositionPastTheLargestOffsetIsRefused) {
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { handle_->WriteAt("x", UINT64_MAX, 1); }));
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", ReadFrom(0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PositionedTest,
                         ::testing::Values(Kind::kStdBufed, Kind::kExtendable, Kind::kPartial, Kind::kInMemory),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           switch (info.param) {
                             case Kind::kStdBufed: return "StdBufed";
                             case Kind::kExtendable: return "Extendable";
                             case Kind::kPartial: return "Partial";
                             default: return "InMemory";
                           }
                         });
