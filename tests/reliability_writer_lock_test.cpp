// A file open for writing, in this process or another, is not replaced by
// maintenance: writing handles hold the data file's advisory lock, which
// maintenance tests without waiting. Readers take no lock at all.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/zrfAdvisoryLock.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

// WriteBlock(file, 0) writes 0..9 and WriteBlock(file, kBlock) writes 10..19, so two blocks in
// that order read back as Counting(2 * kBlock).
constexpr int kBlock = 10;
const char kChannel[] = "/'g'/'c'";

// Appends values first .. first + kBlock - 1 and flushes them to disk.
int32_t WriteBlock(uint64_t file, int first) {
  uint64_t channel = ZRF_OBJ_NONE;
  std::vector<double> block;
  for (int k = 0; k < kBlock; ++k) block.push_back(first + k);
  // Each step runs only if the one before it returned 0, so the caller gets the code of the first
  // call that failed.
  int32_t rc = ZrfObjCreateOrGetU_NT(kChannel, file, &channel);
  if (rc == 0) rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block.data(), file, channel);
  if (rc == 0) rc = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file);
  return rc;
}

// Reads the whole channel through a read-only handle of its own, so it can run while a writer has
// the file open. Any failed step gives an empty vector, which a comparison with a non-empty
// Counting() reports as a mismatch.
std::vector<double> ValuesIn(const std::string& path) {
  uint64_t file = ZRF_FILE_NONE;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file) != 0) return {};
  uint32_t status = 0;
  uint64_t channel = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
  std::vector<double> values;
  // A lookup that returns 0 is not enough: the id must also differ from ZRF_OBJ_NONE before it is
  // used to count values.
  if (ZrfFileBufRead_NT(0, &status, file) == 0 &&
      ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel) == 0 && channel != ZRF_OBJ_NONE &&
      ZrfObjRawGetCnt_NT(&count, 0, 1, file, channel) == 0) {
    values.resize(count);
    if (count != 0 && ZrfObjRawGet_NT(values.data(), 0, &count, file, channel, 1) != 0) values.clear();
  }
  ZrfFileClose_NT(file);
  return values;
}

std::vector<double> Counting(int n) {
  std::vector<double> out;
  for (int v = 0; v < n; ++v) out.push_back(v);
  return out;
}

// A writer in a process of its own: it writes and flushes a block, says so
// through `ready`, waits for a byte on `go`, writes a second block and
// closes the file. Exits with 0 when every call succeeded.
[[noreturn]] void WriterProcess(const std::string& path, int ready, int go) {
  uint64_t file = ZRF_FILE_NONE;
  int32_t rc = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file);
  if (rc == 0) rc = WriteBlock(file, 0);
  // The byte is sent even after a failure. The parent keeps its own copy of the pipe's write end,
  // so its read would get no end-of-file and would block if nothing were written.
  const char byte = rc == 0 ? 'r' : 'x';
  if (write(ready, &byte, 1) != 1) _exit(3);
  // The child stops here with the file still open, which keeps its lock in place while the parent
  // tries each maintenance call.
  char wait = 0;
  if (read(go, &wait, 1) != 1) _exit(4);
  if (rc == 0) rc = WriteBlock(file, kBlock);
  if (rc == 0) rc = ZrfFileClose_NT(file);
  // _exit skips the exit handlers and stdio buffers copied from the test program by fork. Status 1
  // means a library call failed, 3 and 4 a failed pipe write or read.
  _exit(rc == 0 ? 0 : 1);
}

class WriterLock : public IoTempDirTest {};

TEST_F(WriterLock, MaintenanceRefusesAFileAnotherProcessWrites) {
  const std::string path = PathOf("live.zarf");
  const std::string work = PathOf("work");
  int ready[2], go[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(go));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriterProcess(path, ready[1], go[0]);
  char said = 0;
  // Blocks until the child has created the file and flushed its first block; before that the
  // maintenance calls could find no file or no lock.
  ASSERT_EQ(1, read(ready[0], &said, 1));
  ASSERT_EQ('r', said);

  const char* const channels[] = {"c"};
  const std::function<int32_t()> maintenance[] = {
      [&] { return ZrfFileDefragmentU_NT(path.c_str(), work.c_str()); },
      [&] {
        return ZrfFileDataDeleteU_NT(path.c_str(), work.c_str(), "g", channels, 1, ZRF_DELETE_AT_START, 5, 0,
                                     100000, 100000, 104857600, 1073741824);
      },
      [&] { return ZrfFileFormatConvertU_NT(path.c_str(), work.c_str(), ZRF_FORMAT_VERSION_4712, nullptr); },
      [&] {
        uint64_t memory = ZRF_FILE_NONE;
        int32_t rc = ZrfFileOpenInMemU_NT("scratch", 0, nullptr, 0, &memory);
        // The values 100..109 differ from the 0..9 on disk, so a dump that did replace the file
        // would show in the byte comparison.
        if (rc == 0) rc = WriteBlock(memory, 100);
        if (rc == 0) rc = ZrfFileInMemDumpToDiskU_NT(memory, path.c_str(), 1);
        ZrfFileClose_NT(memory);
        return rc;
      },
  };
  // Taken while the child waits on `go`, so nothing else is writing and any later difference comes
  // from a maintenance call.
  const std::string before = ReadFile(path);
  const char* const names[] = {"defragment", "delete", "convert", "dump with overwrite"};
  for (size_t i = 0; i < std::size(maintenance); ++i) {
    // The error code alone would not show that the file was left as it was, so its bytes are
    // compared after each refusal too.
    EXPECT_EQ(ZRF_ERR_FILE_IN_USE, maintenance[i]()) << names[i];
    EXPECT_EQ(before, ReadFile(path)) << names[i];
  }
  // A reader is not held up, and holds up nobody.
  EXPECT_EQ(Counting(kBlock), ValuesIn(path));

  // Lets the child go on to its second block; everything that expects just one block has to come
  // before this.
  ASSERT_EQ(1, write(go[1], "g", 1));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the writer failed";
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

  // The writer lost nothing, and its lock went with it.
  EXPECT_EQ(Counting(2 * kBlock), ValuesIn(path));
  // The same call that was refused above now returns 0, so it was the open writer that held it
  // off.
  EXPECT_EQ(0, ZrfFileDefragmentU_NT(path.c_str(), work.c_str()));
  EXPECT_EQ(Counting(2 * kBlock), ValuesIn(path));
}

TEST_F(WriterLock, WritersAreKeptOutWhileMaintenanceHoldsTheFile) {
  const std::string path = PathOf("run.zarf");
  uint64_t file = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  ASSERT_EQ(0, WriteBlock(file, 0));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  const std::string before = ReadFile(path);

  zrfAdvisoryLock maintenance;
  ASSERT_TRUE(maintenance.TryTake(path, zrfAdvisoryLock::Kind::Exclusive));
  // ZRF_OPEN_MODE_CREATE matters most here: the byte comparison would catch an open that emptied
  // the file before it tested the lock.
  for (uint32_t mode : {ZRF_OPEN_MODE_OPEN, ZRF_OPEN_MODE_OPEN_OR_CREATE, ZRF_OPEN_MODE_CREATE}) {
    EXPECT_EQ(ZRF_ERR_FILE_IN_USE, ZrfFileOpenExU_NT(path.c_str(), mode, 0, ZRF_FORMAT_VERSION_4713, &file))
        << "mode " << mode;
    EXPECT_EQ(before, ReadFile(path)) << "mode " << mode;
  }
  // A read-only handle that a writing one joins takes the lock then.
  uint64_t reader = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &reader));
  EXPECT_EQ(ZRF_ERR_FILE_IN_USE, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file));
  maintenance.Release();
  // The reader is still open, and the call is the one just refused; only the release of the
  // exclusive lock lies between them.
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file));
  EXPECT_TRUE(zrfAdvisoryLock::WriterHolds(path));
  ASSERT_EQ(0, WriteBlock(file, kBlock));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  ASSERT_EQ(0, ZrfFileClose_NT(reader));
  EXPECT_FALSE(zrfAdvisoryLock::WriterHolds(path));
  EXPECT_EQ(Counting(2 * kBlock), ValuesIn(path));
}

TEST_F(WriterLock, ReadersTakeNoLock) {
  const std::string path = PathOf("run.zarf");
  uint64_t file = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  // The lock comes with the writing handle itself: nothing has been written through it yet.
  EXPECT_TRUE(zrfAdvisoryLock::WriterHolds(path));
  ASSERT_EQ(0, WriteBlock(file, 0));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  EXPECT_FALSE(zrfAdvisoryLock::WriterHolds(path));
  zrfAdvisoryLock maintenance;
  EXPECT_TRUE(maintenance.TryTake(path, zrfAdvisoryLock::Kind::Exclusive));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
}

// Two descriptors of one process conflict as two processes would.
TEST(AdvisoryLock, DescriptorsOfOneProcessConflict) {
  using Kind = zrfAdvisoryLock::Kind;
  struct Case {
    Kind first;
    Kind second;
    bool secondTaken;
  } cases[] = {
      {Kind::Shared, Kind::Shared, true},
      {Kind::Shared, Kind::Exclusive, false},
      {Kind::Exclusive, Kind::Shared, false},
      {Kind::Exclusive, Kind::Exclusive, false},
  };
  // mkstemp replaces the X's in place, so this must be a writable array; afterwards it holds the
  // path used below.
  char pattern[] = "/tmp/zarf-lock-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const Case& c : cases) {
    zrfAdvisoryLock a, b;
    ASSERT_TRUE(a.TryTake(pattern, c.first));
    // Only a shared lock is a writer's.
    EXPECT_EQ(c.first == Kind::Shared, zrfAdvisoryLock::WriterHolds(pattern));
    EXPECT_EQ(c.secondTaken, b.TryTake(pattern, c.second));
    EXPECT_EQ(c.secondTaken, b.Held());
    a.Release();
    // With a released, only b can still hold a lock. In the shared/shared row b was taken, so a
    // writer is still seen; in the other three rows b was refused and none is.
    EXPECT_EQ(c.secondTaken, zrfAdvisoryLock::WriterHolds(pattern));
    b.Release();
    EXPECT_FALSE(zrfAdvisoryLock::WriterHolds(pattern));
  }
  unlink(pattern);
  // A file that is not there has nothing to keep out.
  zrfAdvisoryLock missing;
  // TryTake returns true here although no lock is held, so true means that nothing stands in the
  // way; Held() tells whether there is a lock.
  EXPECT_TRUE(missing.TryTake(pattern, Kind::Exclusive));
  EXPECT_FALSE(missing.Held());
}

}  // namespace
