// A writer killed while it begins a segment leaves a file that the library
// cannot open; zarf repair makes it readable again with every value that
// the writer had flushed. Over 200 kills: true SIGKILLs at random moments,
// and, to make the segment start certain, kills followed by one more
// segment that is cut at a random byte inside its lead-in or metadata.
// ZARF_CRASH_ROUNDS raises the number of kills for a long run.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "cli/open_code_test_support.h"
#include "support/io_test_support.h"
#include "support/killed_child_test_support.h"
#include "zarf.h"

namespace {

const char kChannel[] = "/'g'/'v'";
constexpr int kRounds = 200;
constexpr uint64_t kLeadIn = 28;
constexpr unsigned char kTocBigEndian = 0x40;
// Every flush gives the channel a new property value, so that each one
// begins a new segment with metadata.
const char kStepProperty[] = "step";

double ValueAt(uint64_t j) { return static_cast<double>(j) * 0.5 + 1; }

// Child: writes and flushes until it is killed, telling the parent after
// each flush how many values the file holds.
[[noreturn]] void WriteUntilKilled(const std::string& path, uint32_t version, uint32_t flags, int reportFd) {
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, flags, version, &file) != 0) _exit(2);
  uint64_t total = 0;
  for (int32_t step = 0;; ++step) {
    // Object ids lapse after a flush.
    if (ZrfObjCreateOrGetU_NT(kChannel, file, &channel) != 0) _exit(3);
    std::vector<double> values;
    for (int k = 0; k <= step % 7; ++k) values.push_back(ValueAt(total + values.size()));
    if (ZrfObjRawSet_NT(ZRF_TYPE_F64, values.size(), values.data(), file, channel) != 0) _exit(4);
    if (ZrfPropSetU_NT(kStepProperty, ZRF_TYPE_I32, &step, file, channel) != 0) _exit(5);
    if (ZrfFileBufFlush_NT(step % 4 == 3 ? ZRF_FLUSH_ALL_TO_DISK : ZRF_FLUSH_ALL, file) != 0) _exit(6);
    total += values.size();
    if (write(reportFd, &total, sizeof total) != sizeof total) _exit(7);
    usleep(50);
  }
}

uint64_t LastReport(int fd, uint64_t last) {
  uint64_t value = 0;
  while (read(fd, &value, sizeof value) == sizeof value) last = value;
  return last;
}

class RepairCrash : public IoTempDirTest {
 protected:
  // Begins one more segment after the killed writer's (a second writer
  // flushes a new property) and cuts the file inside that segment's lead-in
  // or metadata. False when the file refuses appends (its last segment is
  // unfinished), which leaves it as it was.
  bool CutInsideANewSegmentStart(const std::string& path, std::mt19937& rng) {
    const uint64_t start = static_cast<uint64_t>(OsSize(path));
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file) != 0) return false;
    const int32_t marker = -1;
    int32_t rc = ZrfObjCreateOrGetU_NT(kChannel, file, &channel);
    if (rc == 0) rc = ZrfPropSetU_NT(kStepProperty, ZRF_TYPE_I32, &marker, file, channel);
    if (rc == 0) rc = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file);
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    if (rc != 0) {
      EXPECT_EQ(ZRF_ERR_INCOMPLETE_SEGMENT, rc);
      return false;
    }
    const std::string bytes = ReadFile(path);
    const bool bigEndian = (static_cast<unsigned char>(bytes.at(start + 4)) & kTocBigEndian) != 0;
    uint64_t metadata = 0;
    for (size_t k = 0; k < 8; ++k) {
      const uint64_t byte = static_cast<unsigned char>(bytes.at(start + 20 + k));
      metadata |= byte << (8 * (bigEndian ? 7 - k : k));
    }
    const uint64_t cut = start + 1 + rng() % (kLeadIn + metadata - 1);
    WriteFile(path, bytes.substr(0, static_cast<size_t>(cut)));
    return true;
  }

  // Every value flushed before the kill reads back, in order.
  void ExpectFlushedValues(const std::string& path, uint64_t flushed) {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file))
        << "the repaired file does not open";
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel));
    if (channel != ZRF_OBJ_NONE) {
      EXPECT_EQ(0, ZrfObjRawGetCnt_NT(&count, 0, 1, file, channel));
      std::vector<double> values(count);
      EXPECT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, channel, 1));
      for (uint64_t j = 0; j < count; ++j) ASSERT_EQ(ValueAt(j), values[j]) << "value " << j;
    }
    EXPECT_GE(count, flushed) << "flushed values were lost";
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    valuesChecked_ += count;
  }

  uint64_t valuesChecked_ = 0;
};

TEST_F(RepairCrash, EveryFlushedValueReadsBackAfterRepair) {
  std::mt19937 rng(20270102);
  int unreachable = 0, repaired = 0, cutStarts = 0;
  const char* env = std::getenv("ZARF_CRASH_ROUNDS");
  const int rounds = env != nullptr && std::atoi(env) > kRounds ? std::atoi(env) : kRounds;
  for (int round = 0; round < rounds; ++round) {
    // Both versions, and big-endian files of version 4713.
    const uint32_t version = round % 3 == 0 ? ZRF_FORMAT_VERSION_4712 : ZRF_FORMAT_VERSION_4713;
    const uint32_t flags = round % 3 == 2 ? ZRF_OPEN_FLAG_BIG_ENDIAN : 0;
    const std::string path = PathOf("crash-" + std::to_string(round) + ".zarf");
    KilledChild child([&](int reportFd) { WriteUntilKilled(path, version, flags, reportFd); });
    // The kill comes after the first flush, at a random moment.
    uint64_t first = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof first), read(child.Reports(), &first, sizeof first))
        << "the writer did not start";
    usleep(rng() % 6000);
    ASSERT_TRUE(child.Kill()) << "the writer ended on its own with " << child.ExitStatus();
    const uint64_t flushed = LastReport(child.Reports(), first);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(flushed) + " values flushed");
    if (round % 2 == 1 && CutInsideANewSegmentStart(path, rng)) ++cutStarts;
    const int32_t before = OpenCode(path);
    EXPECT_TRUE(before == 0 || before == ZRF_ERR_NOT_ZARF || before == ZRF_ERR_TOO_LARGE) << before;
    if (before != 0) ++unreachable;
    const ToolRun repair = RunTool({"repair", path, "--in-place"}, dir_);
    ASSERT_EQ(0, repair.status) << repair.out << repair.err;
    if (repair.out.find("repaired ") == 0) ++repaired;
    EXPECT_EQ(before != 0, repair.out.find("repaired ") == 0) << repair.out;
    ExpectFlushedValues(path, flushed);
    if (HasFailure()) break;
    std::remove(path.c_str());
    std::remove((path + "_index").c_str());
  }
  std::cout << "repair after a crash: " << rounds << " kills, " << cutStarts << " cut inside a segment start, "
            << unreachable << " unreachable before repair, " << repaired << " repaired, " << valuesChecked_
            << " values checked\n";
  EXPECT_GE(cutStarts, rounds / 5) << "too few kills landed inside a segment start";
}

}  // namespace
