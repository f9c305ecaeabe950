// The zrfFile operations on its data and index handles: exact reads, writes
// with their running sizes, the index tag, and how failures become codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfFile.h"
#include "io/zrfFileHandleFactory.h"
#include "support/io_test_support.h"
#include "zarf_errors.h"

namespace {

class FileOpsTest : public IoTempDirTest {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    dataPath_ = PathOf("f.zarf");
    indexPath_ = dataPath_ + "_index";
    file_.io.dataHandle = zrfFileHandleFactory::Create(false, false, false, 0);
    file_.io.indexHandle = zrfFileHandleFactory::Create(false, false, false, 0);
  }

  void OpenBoth(zrfStreamMode mode) {
    ASSERT_NO_THROW(file_.io.dataHandle->Open(dataPath_, mode));
    ASSERT_NO_THROW(file_.io.indexHandle->Open(indexPath_, mode));
  }

  // A lead-in as the writer builds it, under the data file's tag.
  static std::vector<char> LeadIn() {
    std::vector<char> bytes(28, '\x11');
    std::memcpy(bytes.data(), "ZRFm", 4);
    return bytes;
  }

  std::string dataPath_, indexPath_;
  zrfFile file_;
};

}  // namespace

TEST_F(FileOpsTest, ReadExactFailsWithReadCodeOnShortRead) {
  WriteFile(dataPath_, "12345");
  ASSERT_NO_THROW(file_.io.dataHandle->Open(dataPath_, zrfStreamMode::kRead));
  char buffer[10] = {};
  errno = ENOENT;  // a stale errno must not pass for the cause
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { file_.ReadExactData(buffer, sizeof buffer); }));
  EXPECT_EQ(0, CodeOf([&] { file_.ReadExactData(nullptr, 0); }));

  EXPECT_EQ(1u, file_.SeekData(1, 0));
  EXPECT_EQ(0, CodeOf([&] { file_.ReadExactData(buffer, 4); }));
  EXPECT_EQ(0, std::memcmp(buffer, "2345", 4));
  // The index handle was never opened.
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { file_.ReadExactIndex(buffer, 1); }));
}

TEST_F(FileOpsTest, WritesAdvanceRunningSizesOnlyOnSuccess) {
  OpenBoth(zrfStreamMode::kCreate);
  file_.WriteData("abcdefgh", 8);
  file_.WriteData("ij", 2);
  EXPECT_EQ(10u, file_.io.runningDataSize);
  file_.WriteDataAt("XY", 3, 2);
  EXPECT_EQ(10u, file_.io.runningDataSize);
  EXPECT_EQ(10u, file_.DataSize());

  ASSERT_NO_THROW(file_.io.dataHandle->Open(dataPath_, zrfStreamMode::kRead));
  EXPECT_NE(0, CodeOf([&] { file_.WriteData("k", 1); }));
  EXPECT_EQ(10u, file_.io.runningDataSize);
  EXPECT_EQ("abcXYfghij", ReadFile(dataPath_));
}

TEST_F(FileOpsTest, IndexWriteCarriesIndexTagAndLeavesBufferAlone) {
  OpenBoth(zrfStreamMode::kCreate);
  std::vector<char> leadIn = LeadIn();
  file_.WriteIndex(leadIn.data(), leadIn.size());
  file_.WriteData(leadIn.data(), leadIn.size());
  EXPECT_EQ(0, std::memcmp(leadIn.data(), "ZRFm", 4));
  EXPECT_EQ(28u, file_.io.runningIndexSize);

  // Patching the next segment offset reaches both files.
  file_.WriteDataAt("\x01\x02", 12, 2);
  file_.WriteIndexAt("\x01\x02", 12, 2);
  file_.FlushData();
  file_.FlushIndex();

  std::string expected(leadIn.begin(), leadIn.end());
  expected.replace(12, 2, "\x01\x02");
  EXPECT_EQ(expected, ReadFile(dataPath_));
  expected.replace(0, 4, "ZRFh");
  EXPECT_EQ(expected, ReadFile(indexPath_));
}

TEST_F(FileOpsTest, FailedIndexWriteRestoresTagAndSize) {
  WriteFile(indexPath_, "");
  ASSERT_NO_THROW(file_.io.indexHandle->Open(indexPath_, zrfStreamMode::kRead));
  std::vector<char> leadIn = LeadIn();
  EXPECT_NE(0, CodeOf([&] { file_.WriteIndex(leadIn.data(), leadIn.size()); }));
  EXPECT_EQ(0, std::memcmp(leadIn.data(), "ZRFm", 4));
  EXPECT_EQ(0u, file_.io.runningIndexSize);
}

TEST_F(FileOpsTest, WithoutIndexFileIndexPatchesAndFlushesDoNothing) {
  ASSERT_NO_THROW(file_.io.dataHandle->Open(dataPath_, zrfStreamMode::kCreate));
  EXPECT_FALSE(file_.HasIndexFile());
  EXPECT_EQ(0, CodeOf([&] {
    file_.WriteIndexAt("x", 0, 1);
    file_.FlushIndex();
  }));
  EXPECT_FALSE(std::filesystem::exists(indexPath_));

  file_.io.indexHandle.reset();
  EXPECT_FALSE(file_.HasIndexFile());
  EXPECT_EQ(0, CodeOf([&] { file_.WriteIndexAt("x", 0, 1); }));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, CodeOf([&] { file_.SeekIndex(0, 0); }));
}

TEST_F(FileOpsTest, EmptyOrUnknownSizeRaisesFileAccess) {
  ASSERT_NO_THROW(file_.io.dataHandle->Open(dataPath_, zrfStreamMode::kCreate));
  errno = ENOENT;
  EXPECT_EQ(ZRF_ERR_FILE_ACCESS, CodeOf([&] { file_.DataSize(); }));
  file_.WriteData("abc", 3);
  EXPECT_EQ(3u, file_.DataSize());
}

TEST_F(FileOpsTest, FailuresMapThroughErrno) {
  WriteFile(dataPath_, "x");
  struct Case {
    const char* name;
    const char* path;
    zrfStreamMode mode;
    int32_t write, flush;
  } cases[] = {
      // Writing to a stream opened for reading fails with EBADF, which has a
      // code of its own; a full device keeps the site's code.
      {"read-only stream", nullptr, zrfStreamMode::kRead, ZRF_ERR_BAD_POSITION, 0},
      {"full device", "/dev/full", zrfStreamMode::kReadWrite, ZRF_ERR_WRITE_FAILED, ZRF_ERR_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.path != nullptr ? c.path : dataPath_;
    if (access(path.c_str(), W_OK) != 0) continue;
    zrfFile file;
    file.io.dataHandle = zrfFileHandleFactory::Create(false, false, false, 0);
    ASSERT_NO_THROW(file.io.dataHandle->Open(path, c.mode));
    const std::vector<char> big(1 << 20, 'z');  // larger than the stream buffer
    EXPECT_EQ(c.write, CodeOf([&] { file.WriteData(big.data(), big.size()); }));
    EXPECT_EQ(c.write, CodeOf([&] { file.WriteDataAt(big.data(), 0, big.size()); }));
    EXPECT_EQ(0u, file.io.runningDataSize);
    if (c.flush != 0) {
      // A write hands its bytes to the system at once: the device's refusal
      // comes with the write, not with some later flush.
      EXPECT_EQ(c.flush, CodeOf([&] { file.io.dataHandle->Write("z", 1); }));
      EXPECT_EQ(c.flush, CodeOf([&] { file.FlushData(); }));
      // A close that cannot flush raises, and the handle is closed all the same.
      EXPECT_EQ(ZRF_ERR_CLOSE_FAILED, CodeOf([&] { file.io.dataHandle->Close(); }));
      EXPECT_FALSE(file.io.dataHandle->isOpen());
      EXPECT_NO_THROW(file.io.dataHandle->Close());
    }
  }

  zrfFile closed;
  closed.io.dataHandle = zrfFileHandleFactory::Create(false, false, false, 0);
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { closed.SeekData(0, 2); }));
  EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { closed.FlushData(); }));
  EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { closed.WriteData("a", 1); }));
}
