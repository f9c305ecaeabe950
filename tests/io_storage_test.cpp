// The storage interface: what the disk storage reports about paths and how
// it changes them, and a file held in memory, whose storage sees no disk
// file under its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "io/zrfFileHandleFactory.h"
#include "io/zrfStorage.h"
#include "support/io_test_support.h"
#include "zarf_constants.h"

namespace {

class StorageTest : public IoTempDirTest {};

}  // namespace

TEST_F(StorageTest, ExamineTellsKindSizeAndAccess) {
  WriteFile(PathOf("data.zarf"), "12345");
  chmod(PathOf("data.zarf").c_str(), 0640);
  std::filesystem::create_directory(PathOf("dir"));
  ASSERT_EQ(0, mkfifo(PathOf("fifo").c_str(), 0600));
  struct Case {
    std::string path;
    zrfPathKind kind;
  } cases[] = {
      {PathOf("data.zarf"), zrfPathKind::kRegular},
      {PathOf("dir"), zrfPathKind::kNoData},
      {PathOf("fifo"), zrfPathKind::kNoData},
      {"/dev/null", zrfPathKind::kOther},
      {PathOf("missing"), zrfPathKind::kMissing},
  };
  const zrfStorage& disk = zrfDiskStorage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.kind, disk.Examine(c.path).kind);
    EXPECT_EQ(c.kind != zrfPathKind::kMissing, disk.Exists(c.path));
  }
  const zrfPathInfo data = disk.Examine(PathOf("data.zarf"));
  EXPECT_EQ(5u, data.size);
  EXPECT_EQ(0640u, data.permissions);
  errno = 0;
  disk.Examine(PathOf("missing"));
  EXPECT_EQ(ENOENT, errno);
  // Readable does not wait for a FIFO's writer.
  EXPECT_TRUE(disk.Readable(PathOf("fifo")));
  EXPECT_FALSE(disk.Readable(PathOf("missing")));
}

TEST_F(StorageTest, RemoveRenameAndCreateOnDisk) {
  const zrfStorage& disk = zrfDiskStorage();
  WriteFile(PathOf("a"), "a");
  disk.Remove(PathOf("a"), ZRF_ERR_FILE_ACCESS);
  EXPECT_FALSE(disk.Exists(PathOf("a")));
  disk.Remove(PathOf("a"), ZRF_ERR_FILE_ACCESS);  // a missing file counts as removed
  // A directory with something in it cannot go: the caller's code.
  std::filesystem::create_directories(PathOf("full/x"));
  EXPECT_EQ(ZRF_ERR_STALE_INDEX, CodeOf([&] { disk.Remove(PathOf("full"), ZRF_ERR_STALE_INDEX); }));
  disk.Discard(PathOf("full"));
  EXPECT_TRUE(disk.Exists(PathOf("full")));

  WriteFile(PathOf("from"), "moved");
  EXPECT_TRUE(disk.Rename(PathOf("from"), PathOf("to"), ZRF_ERR_FILE_ACCESS));
  EXPECT_EQ("moved", ReadFile(PathOf("to")));
  EXPECT_EQ(ZRF_ERR_NOT_FOUND,
            CodeOf([&] { disk.Rename(PathOf("from"), PathOf("to"), ZRF_ERR_FILE_ACCESS); }));

  const std::string made = disk.CreateBeside(PathOf("to"));
  EXPECT_EQ(PathOf("to").size() + 7, made.size());
  EXPECT_EQ(0, OsSize(made));
  EXPECT_NE(made, disk.CreateBeside(PathOf("to")));
  EXPECT_EQ(ZRF_ERR_NOT_FOUND, CodeOf([&] { disk.CreateBeside(PathOf("none/x")); }));
}

TEST_F(StorageTest, MemorySeesNoDiskFileUnderItsName) {
  const std::string path = PathOf("mem.zarf");
  WriteFile(path, "disk");
  const std::unique_ptr<zrfStorage> memory = zrfStorageForOpenFlags(ZRF_OPEN_FLAG_IN_MEMORY, 0);
  EXPECT_FALSE(memory->Exists(path));
  EXPECT_FALSE(memory->Readable(path));
  memory->Remove(path, ZRF_ERR_FILE_ACCESS);
  memory->Discard(path);
  EXPECT_EQ("disk", ReadFile(path));
  zrfAdvisoryLock lock;
  EXPECT_TRUE(memory->LockForWriting(lock, path));
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(memory->WriterHolds(path));
  EXPECT_EQ(ZRF_ERR_FILE_ACCESS, CodeOf([&] { memory->CreateBeside(path); }));
  EXPECT_EQ(zrfHandleTypeInMemory, memory->NewHandle()->type());

  // The disk storage of a writer: its lock is what a reader sees.
  const std::unique_ptr<zrfStorage> disk = zrfStorageForOpenFlags(0, 0);
  zrfAdvisoryLock writer;
  ASSERT_TRUE(disk->LockForWriting(writer, path));
  EXPECT_TRUE(writer.Held());
  EXPECT_TRUE(disk->WriterHolds(path));
}
