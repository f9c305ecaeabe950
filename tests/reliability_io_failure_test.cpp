// Writes that the operating system refuses: a file size limit, a full file
// system, a directory the caller may not write to. The failing call gives
// the specified code, the files keep exactly what they held before it, the
// data stays pending so that a later flush writes it once there is room,
// and the file opens with everything written before (and after) the
// failure.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/io_test_support.h"
#include "zarf.h"

namespace {

const char* kChannel = "/'g'/'c'";
constexpr uint64_t kBlock = 1000;  // values per flush

double ValueAt(uint64_t j) { return static_cast<double>(j) * 0.25 + 1.0; }

// What happened while a writer filled a file until a flush failed, made
// room, and flushed again.
struct FillReport {
  int32_t open = -1;
  int32_t failed = 0;       // code of the flush that failed (0: none did)
  uint64_t goodFlushes = 0;  // flushes that succeeded before it
  int64_t dataBefore = -1, indexBefore = -1;  // sizes after the last good flush
  int64_t dataAfter = -1, indexAfter = -1;    // sizes after the failed flush
  uint64_t pending = 0;     // the channel's pending values after the failure
  int32_t retry = -1;       // the flush once there was room again
  int32_t close = -1;
};

int64_t SizeOf(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 ? s.st_size : -1;
}

// Appends kBlock values per flush until a flush fails (or 200 flushes
// went through), then calls makeRoom and flushes again.
FillReport FillUntilFailure(const std::string& path, uint32_t version, uint32_t mode,
                            const std::function<void()>& makeRoom) {
  FillReport r;
  uint64_t file = ZRF_FILE_NONE;
  r.open = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, version, &file);
  if (r.open != 0) return r;
  std::vector<double> block(kBlock);
  uint64_t next = 0;
  for (int i = 0; i < 200 && r.failed == 0; ++i) {
    uint64_t channel = ZRF_OBJ_NONE;
    if (ZrfObjCreateOrGetU_NT(kChannel, file, &channel) != 0) return r;
    for (uint64_t j = 0; j < kBlock; ++j) block[j] = ValueAt(next + j);
    if (ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block.data(), file, channel) != 0) return r;
    next += kBlock;
    r.dataAfter = SizeOf(path);
    r.indexAfter = SizeOf(path + "_index");
    r.failed = ZrfFileBufFlush_NT(mode, file);
    if (r.failed == 0) {
      ++r.goodFlushes;
      r.dataBefore = SizeOf(path);
      r.indexBefore = SizeOf(path + "_index");
    }
  }
  r.dataAfter = SizeOf(path);
  r.indexAfter = SizeOf(path + "_index");
  uint64_t channel = ZRF_OBJ_NONE;
  ZrfObjCreateOrGetU_NT(kChannel, file, &channel);
  r.pending = ZRF_COUNT_UNLIMITED;
  if (ZrfObjRawGetCnt_NT(&r.pending, 0, 0, file, channel) != 0) r.pending = 0;
  makeRoom();
  r.retry = ZrfFileBufFlush_NT(mode, file);
  r.close = ZrfFileClose_NT(file);
  return r;
}

// Every value of the channel, read from the file opened read-only.
std::vector<double> ValuesIn(const std::string& path) {
  uint64_t file = ZRF_FILE_NONE;
  EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  if (file == ZRF_FILE_NONE) return {};
  uint32_t status = 0;
  EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
  uint64_t id = ZRF_OBJ_NONE;
  EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &id));
  std::vector<double> values;
  uint64_t count = ZRF_COUNT_UNLIMITED;
  if (id != ZRF_OBJ_NONE && ZrfObjRawGetCnt_NT(&count, 0, 1, file, id) == 0) {
    values.resize(count);
    EXPECT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, id, 1));
  }
  EXPECT_EQ(0, ZrfFileClose_NT(file));
  return values;
}

void ExpectSoundAfterFailure(const FillReport& r, const std::string& path) {
  ASSERT_EQ(0, r.open);
  ASSERT_EQ(ZRF_ERR_WRITE_FAILED, r.failed) << "after " << r.goodFlushes << " flushes";
  EXPECT_GT(r.goodFlushes, 0u);
  // Nothing of the failed segment stayed in either file.
  EXPECT_EQ(r.dataBefore, r.dataAfter);
  EXPECT_EQ(r.indexBefore, r.indexAfter);
  EXPECT_EQ(kBlock, r.pending) << "the values of the failed flush are no longer pending";
  EXPECT_EQ(0, r.retry) << "the flush after making room";
  EXPECT_EQ(0, r.close);
  const std::vector<double> values = ValuesIn(path);
  ASSERT_EQ((r.goodFlushes + 1) * kBlock, values.size());
  for (uint64_t j = 0; j < values.size(); ++j) ASSERT_EQ(ValueAt(j), values[j]) << "value " << j;
}

struct FailureCase {
  const char* name;
  uint32_t version;
  uint32_t mode;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Version 4713 appends each flush's values to the last segment (the flush
// that fails is such an append); version 4712 writes a segment, index file
// included, per flush. Mode 2 also forces the files to disk.
const FailureCase kCases[] = {
    {"v4713_append", 4713, ZRF_FLUSH_ALL},
    {"v4713_to_disk", 4713, ZRF_FLUSH_ALL_TO_DISK},
    {"v4712_segments", 4712, ZRF_FLUSH_ALL},
    {"v4712_to_disk", 4712, ZRF_FLUSH_ALL_TO_DISK},
};

class WriteFailure : public IoTempDirTest, public ::testing::WithParamInterface<FailureCase> {};

// The limit applies to the whole process, so the writer runs in a child,
// which reports back through a pipe. SIGXFSZ is ignored there, so that a
// write beyond the limit fails with EFBIG instead of ending the process.
TEST_P(WriteFailure, FileSizeLimit) {
  const FailureCase& c = GetParam();
  const std::string path = PathOf("limited.zarf");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = 100 * 1024 + 123;  // not on a block boundary
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const FillReport r = FillUntilFailure(path, c.version, c.mode, [hard] {
      rlimit lifted;
      lifted.rlim_cur = lifted.rlim_max = hard;
      setrlimit(RLIMIT_FSIZE, &lifted);
    });
    _exit(write(fds[1], &r, sizeof r) == sizeof r ? 0 : 3);
  }
  close(fds[1]);
  FillReport r;
  const bool reported = read(fds[0], &r, sizeof r) == sizeof r;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer ended with status " << status;
  ASSERT_TRUE(reported);
  ExpectSoundAfterFailure(r, path);
}

// A small file system of its own, filled up; room is made by removing a
// file that took part of it. Needs the right to mount, else skipped.
TEST_P(WriteFailure, FullFileSystem) {
  const FailureCase& c = GetParam();
  const std::string mountPoint = PathOf("small");
  ASSERT_EQ(0, mkdir(mountPoint.c_str(), 0755));
  if (mount("zarf-test", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  const std::string filler = mountPoint + "/filler";
  WriteFile(filler, std::string(64 * 1024, 'x'));
  const std::string path = mountPoint + "/full.zarf";
  const FillReport r = FillUntilFailure(path, c.version, c.mode, [&filler] { std::remove(filler.c_str()); });
  ExpectSoundAfterFailure(r, path);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

// A directory the caller may not write to. Root may write anywhere, so a
// root test process runs the calls in a child that gives up its rights.
class ReadOnlyDirectory : public IoTempDirTest {
 protected:
  // Runs the calls with a user that cannot write into dir_ and returns the
  // codes they gave.
  std::vector<int32_t> RunWithoutWriteRights(const std::function<std::vector<int32_t>()>& calls) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      }
      const std::vector<int32_t> codes = calls();
      const ssize_t n = static_cast<ssize_t>(codes.size() * sizeof(int32_t));
      _exit(write(fds[1], codes.data(), codes.size() * sizeof(int32_t)) == n ? 0 : 3);
    }
    close(fds[1]);
    std::vector<int32_t> codes(16);
    const ssize_t got = read(fds[0], codes.data(), codes.size() * sizeof(int32_t));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    codes.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int32_t) : 0);
    return codes;
  }

  // A file with values, written while the directory was writable.
  void WriteValues(const std::string& path, uint64_t n) {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, 4713, &file));
    ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
    std::vector<double> values;
    for (uint64_t j = 0; j < n; ++j) values.push_back(ValueAt(j));
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, n, values.data(), file, channel));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    ASSERT_EQ(0, ZrfFileClose_NT(file));
  }
};

TEST_F(ReadOnlyDirectory, WritesAreRefusedAndReadingStillWorks) {
  const std::string existing = PathOf("existing.zarf");
  WriteValues(existing, 10);
  std::remove((existing + "_index").c_str());  // reading it must do without one
  ASSERT_EQ(0, chmod(dir_.c_str(), 0555));
  const std::string fresh = PathOf("fresh.zarf");
  const std::vector<int32_t> codes = RunWithoutWriteRights([&] {
    std::vector<int32_t> out;
    uint64_t file = ZRF_FILE_NONE;
    // A new file cannot be created.
    out.push_back(ZrfFileOpenExU_NT(fresh.c_str(), ZRF_OPEN_MODE_CREATE, 0, 4713, &file));
    // The existing file (the test's, read-only to this user) cannot be
    // opened for writing.
    out.push_back(ZrfFileOpenExU_NT(existing.c_str(), ZRF_OPEN_MODE_OPEN, 0, 4713, &file));
    // It opens for reading, without the index file it cannot create.
    const int32_t opened = ZrfFileOpenExU_NT(existing.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &file);
    out.push_back(opened);
    uint64_t count = 0;
    if (opened == 0) {
      uint32_t status = 0;
      uint64_t id = ZRF_OBJ_NONE;
      ZrfFileBufRead_NT(0, &status, file);
      ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &id);
      count = ZRF_COUNT_UNLIMITED;
      if (ZrfObjRawGetCnt_NT(&count, 0, 1, file, id) != 0) count = 0;
      out.push_back(ZrfFileClose_NT(file));
    }
    out.push_back(static_cast<int32_t>(count));
    return out;
  });
  chmod(dir_.c_str(), 0755);
  std::string seen;
  for (int32_t code : codes) seen += std::to_string(code) + " ";
  ASSERT_EQ(5u, codes.size()) << seen;
  EXPECT_EQ(ZRF_ERR_FILE_ACCESS, codes[0]);
  EXPECT_EQ(ZRF_ERR_FILE_ACCESS, codes[1]);
  EXPECT_EQ(0, codes[2]);
  EXPECT_EQ(0, codes[3]);
  EXPECT_EQ(10, codes[4]);
  EXPECT_LT(OsSize(fresh), 0);
  EXPECT_LT(OsSize(existing + "_index"), 0);
}

}  // namespace
