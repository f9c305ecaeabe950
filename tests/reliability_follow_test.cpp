// A reader in another process follows a file that a writer is appending to,
// the documented way: open read-only, read, close, open again. A file that
// is only growing never fails to open or read: the reader sees the file as
// far as its last complete segment, and every value it reads is one the
// writer wrote, in order.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/zrfAdvisoryLock.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

const char kChannel[] = "/'g'/'c'";
constexpr auto kFollowFor = std::chrono::milliseconds(1200);
constexpr useconds_t kPause = 100;  // between two flushes of the writer
constexpr uint64_t kChecked = 256;  // values compared at each end
// The writer stops by itself after this long, should nobody kill it.
constexpr auto kWriterLimit = std::chrono::seconds(60);

// Writes 0, 1, 2, ... in blocks of varied size until killed (or its parent
// ends, or kWriterLimit has passed). Every few flushes a property changes,
// so that a new segment with its own lead-in and metadata starts; flushes are mostly to the stream buffer, which
// hands the bytes to the system in pieces that may end anywhere.
[[noreturn]] void WriteForever(const std::string& path, uint32_t version, int started) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const auto stopAt = std::chrono::steady_clock::now() + kWriterLimit;
  uint64_t file = ZRF_FILE_NONE;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, version, &file) != 0) _exit(1);
  double next = 0;
  if (write(started, "s", 1) != 1) _exit(2);
  for (uint32_t step = 0; std::chrono::steady_clock::now() < stopAt; ++step) {
    uint64_t channel = ZRF_OBJ_NONE;
    if (ZrfObjCreateOrGetU_NT(kChannel, file, &channel) != 0) _exit(3);
    if (step % 2 == 0) {
      const int32_t mark = static_cast<int32_t>(step);
      if (ZrfPropSetU_NT("step", ZRF_TYPE_I32, &mark, file, channel) != 0) _exit(4);
    }
    std::vector<double> block(1 + (step * 397) % 1500);
    for (double& v : block) v = next++;
    if (ZrfObjRawSet_NT(ZRF_TYPE_F64, block.size(), block.data(), file, channel) != 0) _exit(5);
    if (ZrfFileBufFlush_NT(step % 7 == 0 ? ZRF_FLUSH_ALL_TO_DISK : ZRF_FLUSH_ALL, file) != 0) _exit(6);
    usleep(kPause);
  }
  _exit(0);
}

struct Seen {
  std::map<int32_t, int> failures;  // code -> how often
  uint64_t opens = 0;
  uint64_t mostValues = 0;
  bool outOfOrder = false;
};

// One follower step: opens, reads every value, checks them, closes.
void FollowOnce(const std::string& path, Seen& seen) {
  uint64_t file = ZRF_FILE_NONE;
  int32_t rc = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file);
  if (rc != 0) {
    ++seen.failures[rc];
    return;
  }
  ++seen.opens;
  uint32_t status = 0;
  uint64_t channel = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
  rc = ZrfFileBufRead_NT(0, &status, file);
  if (rc == 0) rc = ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel);
  if (rc == 0 && channel != ZRF_OBJ_NONE) rc = ZrfObjRawGetCnt_NT(&count, 0, 1, file, channel);
  if (rc == 0 && channel != ZRF_OBJ_NONE && count != 0) {
    // The first values and the last ones, where a half-written segment
    // would show.
    for (uint64_t from : {uint64_t{0}, count > kChecked ? count - kChecked : 0}) {
      std::vector<double> values(kChecked);
      uint64_t got = std::min<uint64_t>(kChecked, count - from);
      rc = ZrfObjRawGet_NT(values.data(), from, &got, file, channel, 1);
      for (uint64_t i = 0; rc == 0 && i < got; ++i) {
        if (values[i] != static_cast<double>(from + i)) seen.outOfOrder = true;
      }
      if (rc != 0) break;
    }
    if (rc == 0 && count > seen.mostValues) seen.mostValues = count;
  }
  if (rc != 0) ++seen.failures[rc];
  ZrfFileClose_NT(file);
}

class FollowGrowingFile : public IoTempDirTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FollowGrowingFile, NeverSeesAFailureAndOnlyAPrefix) {
  const std::string path = PathOf("live.zarf");
  int started[2];
  ASSERT_EQ(0, pipe(started));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteForever(path, GetParam(), started[1]);
  char byte = 0;
  ASSERT_EQ(1, read(started[0], &byte, 1));

  Seen seen;
  const auto end = std::chrono::steady_clock::now() + kFollowFor;
  while (std::chrono::steady_clock::now() < end) FollowOnce(path, seen);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(started[0]);
  close(started[1]);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with " << WEXITSTATUS(status);

  for (const auto& failure : seen.failures) {
    ADD_FAILURE() << "a follower step failed " << failure.second << " times with " << failure.first;
  }
  EXPECT_FALSE(seen.outOfOrder) << "a follower read values the writer did not write there";
  std::cout << "follower: " << seen.opens << " opens, up to " << seen.mostValues << " values\n";
  EXPECT_GT(seen.opens, 10u);
  EXPECT_GT(seen.mostValues, 0u) << "the follower never saw a value";
}

INSTANTIATE_TEST_SUITE_P(Versions, FollowGrowingFile,
                         ::testing::Values(ZRF_FORMAT_VERSION_4713, ZRF_FORMAT_VERSION_4712),
                         [](const ::testing::TestParamInfo<uint32_t>& info) { return std::to_string(info.param); });

// Where following stops: the same cut file opens as far as its complete
// segment while a writer holds the file's lock, and is refused without one.
class FollowCutFile : public IoTempDirTest {};

TEST_F(FollowCutFile, OnlyALiveWriterMakesAShortTailWaiting) {
  const std::string path = PathOf("cut.zarf");
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  const double first[4] = {0, 1, 2, 3};
  const int32_t mark = 1;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, 4, first, file, channel));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file));
  const int64_t second = OsSize(path);
  ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
  ASSERT_EQ(0, ZrfPropSetU_NT("step", ZRF_TYPE_I32, &mark, file, channel));
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, 4, first, file, channel));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  const std::string whole = ReadFile(path);

  struct Case {
    const char* name;
    int64_t length;  // of the data file as it stands
    int32_t refused;
    uint64_t values;  // that a follower sees
  } cases[] = {
      {"JustCreated", 0, ZRF_ERR_NOT_ZARF, 0},
      {"InsideTheLeadIn", second + 10, ZRF_ERR_NOT_ZARF, 4},
      {"InsideTheMetadata", second + 30, ZRF_ERR_TOO_LARGE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, whole.substr(0, static_cast<size_t>(c.length)));
    std::remove((path + "_index").c_str());
    EXPECT_EQ(c.refused, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
    if (file != ZRF_FILE_NONE) ZrfFileClose_NT(file);

    zrfAdvisoryLock writer;
    ASSERT_TRUE(writer.TryTake(path, zrfAdvisoryLock::Kind::Shared));
    Seen seen;
    FollowOnce(path, seen);
    EXPECT_TRUE(seen.failures.empty());
    EXPECT_EQ(c.values, seen.mostValues);
    EXPECT_FALSE(seen.outOfOrder);
    // The follower neither rebuilt nor removed an index file.
    EXPECT_EQ(-1, OsSize(path + "_index"));
  }
}

}  // namespace
