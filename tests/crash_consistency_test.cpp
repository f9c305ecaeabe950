// A writer killed with SIGKILL at an arbitrary moment loses nothing that it
// had flushed to disk: the file opens and every such value reads back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "zarf.h"

#include "io_test_support.h"

namespace {

const char* kChannel = "/'run'/'values'";

// Child: streams blocks of consecutive doubles, flushing each to disk, and
// reports the number of values flushed after each flush.
[[noreturn]] void StreamUntilKilled(const std::string& path, uint32_t version, int reportFd) {
  uint64_t file = 0, object = 0;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, version, &file) != 0) _exit(2);
  uint64_t written = 0;
  std::vector<double> block(257);
  for (;;) {
    if (ZrfObjCreateOrGetU_NT(kChannel, file, &object) != 0) _exit(3);
    for (size_t i = 0; i < block.size(); ++i) block[i] = double(written + i);
    if (ZrfObjRawSet_NT(ZRF_TYPE_F64, block.size(), block.data(), file, object) != 0) _exit(4);
    if (ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file) != 0) _exit(5);
    written += block.size();
    if (write(reportFd, &written, sizeof written) != sizeof written) _exit(6);
  }
}

uint64_t LastReport(int fd) {
  uint64_t value = 0, last = 0;
  while (read(fd, &value, sizeof value) == sizeof value) last = value;
  return last;
}

void CheckFileHolds(const std::string& path, uint64_t flushed) {
  uint64_t file = 0, object = ZRF_OBJ_NONE;
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  // A read-only handle takes the file's objects into its view by reading.
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &object));
  if (flushed > 0) {
    ASSERT_NE(ZRF_OBJ_NONE, object);
  }
  if (object != ZRF_OBJ_NONE) {
    std::vector<double> values(flushed + 4096);
    uint64_t count = values.size();
    ASSERT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, object, 1));
    ASSERT_GE(count, flushed);
    for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(double(i), values[i]) << "value " << i;
  }
  ASSERT_EQ(0, ZrfFileClose_NT(file));
}

}  // namespace

class CrashConsistency : public IoTempDirTest {};

TEST_F(CrashConsistency, FlushedValuesSurviveSigkill) {
  std::mt19937 rng(20261222);
  for (uint32_t version : {4712u, 4713u}) {
    for (int round = 0; round < 3; ++round) {
      const std::string path = PathOf("crash-" + std::to_string(version) + "-" + std::to_string(round) + ".zarf");
      int fds[2];
      ASSERT_EQ(0, pipe(fds));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(fds[0]);
        StreamUntilKilled(path, version, fds[1]);
      }
      close(fds[1]);
      usleep(50000 + rng() % 200000);
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
      const uint64_t flushed = LastReport(fds[0]);
      close(fds[0]);
      SCOPED_TRACE("version " + std::to_string(version) + ", flushed " + std::to_string(flushed));
      std::cout << "version " << version << ": killed after " << flushed << " values were flushed\n";
      CheckFileHolds(path, flushed);
    }
  }
}
