// A writer killed with SIGKILL at an arbitrary moment loses nothing that it
// had flushed: the file opens (its last segment may be incomplete), every
// value and property that the writer reported as flushed reads back
// exactly, and a later writer either appends correctly or is refused
// without changing a byte.
//
// ZARF_CRASH_ROUNDS sets the number of kills (default 16); the long run
// uses 1000 or more.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "zarf.h"

#include "support/io_test_support.h"
#include "support/killed_child_test_support.h"

namespace {

// The channels of the workload; every value is a function of its channel
// and its position, so any value read back can be checked.
enum Channel { kF64, kI32, kText, kSlow, kLate, kChannels };
const char* const kPaths[kChannels] = {"/'g0'/'f64'", "/'g0'/'i32'", "/'g1'/'text'", "/'g1'/'slow'",
                                       "/'g2'/'late'"};
const uint64_t kWidths[kChannels] = {8, 4, 0, 2, 4};
// The slow channel is held back by normal flushes until it has this many.
constexpr uint64_t kSlowMinimum = 40;
// The late channel appears at this step.
constexpr uint32_t kLateStep = 10;

double F64At(uint64_t j) { return static_cast<double>(j) * 0.5 - 3.0; }
int32_t I32At(uint64_t j) { return static_cast<int32_t>(j * 7) - 11; }
int16_t SlowAt(uint64_t j) { return static_cast<int16_t>(j % 30000); }
uint32_t LateAt(uint64_t j) { return static_cast<uint32_t>(j * 3 + 1); }
std::string TextAt(uint64_t j) {
  std::string s;
  for (uint64_t r = 0; r < j % 4; ++r) s += std::to_string(j);  // every fourth is empty
  return s;
}
std::string StepText(int64_t step) { return "step " + std::to_string(step); }

// Values each step appends to a channel. The counts stay the same for six
// steps at a time, so that some flushes append raw data to the last
// segment without new metadata; strings and properties change less often
// for the same reason.
uint64_t AppendedAt(Channel c, uint32_t step) {
  switch (c) {
    case kF64: return 1 + (step / 6) % 5;
    case kI32: return 3;
    case kText: return step % 6 == 0 ? 1 + (step / 6) % 3 : 0;
    case kSlow: return 7;
    case kLate: return step >= kLateStep ? 2 : 0;
    default: return 0;
  }
}
// Flush modes by step: normal flushes (which hold back the slow channel),
// plain ones, and flushes to disk followed by appends to the segment they
// patched.
constexpr uint32_t kFlushModes[8] = {1, 2, 1, 1, 3, 1, 0, 1};
bool SetsProperties(int64_t step) { return step % 3 == 0; }
// The step whose properties the file holds after the given step.
int64_t PropertyStep(int64_t step) { return step - step % 3; }

// What the child tells the parent after each flush returned: the step and
// the number of values of each channel that the file now holds.
struct Report {
  int64_t step = -1;
  uint64_t inFile[kChannels] = {};
};

uint64_t Id(uint64_t file, Channel c) {
  uint64_t id = ZRF_OBJ_NONE;
  if (ZrfObjCreateOrGetU_NT(kPaths[c], file, &id) != 0) _exit(10);
  return id;
}

// Child: creates the file and runs steps until it is killed. Each step
// appends to the channels, changes properties every third step, flushes
// and reports.
[[noreturn]] void WriteUntilKilled(const std::string& path, uint32_t version, uint32_t flags, int reportFd) {
  uint64_t file = 0;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, flags, version, &file) != 0) _exit(2);
  uint64_t slow = ZRF_OBJ_NONE;
  if (ZrfObjCreateOrGetU_NT(kPaths[kSlow], file, &slow) != 0) _exit(3);
  if (ZrfObjRawMinBufSizeSet_NT(kSlowMinimum, file, slow) != 0) _exit(3);
  uint64_t total[kChannels] = {};
  for (uint32_t step = 0;; ++step) {
    for (int c = 0; c < kChannels; ++c) {
      const Channel ch = static_cast<Channel>(c);
      const uint64_t n = AppendedAt(ch, step);
      if (n == 0) continue;
      const uint64_t id = Id(file, ch);
      const uint64_t first = total[c];
      int32_t rc = 0;
      if (ch == kText) {
        std::vector<std::string> texts;
        std::vector<const char*> ptrs;
        for (uint64_t j = 0; j < n; ++j) texts.push_back(TextAt(first + j));
        for (const std::string& t : texts) ptrs.push_back(t.c_str());
        rc = ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, n, ptrs.data(), nullptr, file, id);
      } else if (ch == kF64) {
        std::vector<double> v;
        for (uint64_t j = 0; j < n; ++j) v.push_back(F64At(first + j));
        rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, n, v.data(), file, id);
      } else if (ch == kI32) {
        std::vector<int32_t> v;
        for (uint64_t j = 0; j < n; ++j) v.push_back(I32At(first + j));
        rc = ZrfObjRawSet_NT(ZRF_TYPE_I32, n, v.data(), file, id);
      } else if (ch == kSlow) {
        std::vector<int16_t> v;
        for (uint64_t j = 0; j < n; ++j) v.push_back(SlowAt(first + j));
        rc = ZrfObjRawSet_NT(ZRF_TYPE_I16, n, v.data(), file, id);
      } else {
        std::vector<uint32_t> v;
        for (uint64_t j = 0; j < n; ++j) v.push_back(LateAt(first + j));
        rc = ZrfObjRawSet_NT(ZRF_TYPE_U32, n, v.data(), file, id);
      }
      if (rc != 0) _exit(4);
      total[c] += n;
    }
    if (SetsProperties(step)) {
      const int32_t rev = static_cast<int32_t>(step);
      uint64_t group = ZRF_OBJ_NONE, root = ZRF_OBJ_NONE;
      if (ZrfObjCreateOrGetU_NT("/'g0'", file, &group) != 0 || ZrfObjCreateOrGetU_NT("/", file, &root) != 0) {
        _exit(5);
      }
      if (ZrfPropSetU_NT("rev", ZRF_TYPE_I32, &rev, file, group) != 0) _exit(5);
      if (ZrfPropSetU_NT("last", ZRF_TYPE_STRING, StepText(step).c_str(), file, root) != 0) _exit(5);
    }
    if (ZrfFileBufFlush_NT(kFlushModes[step % 8], file) != 0) _exit(6);

    Report report;
    report.step = step;
    for (int c = 0; c < kChannels; ++c) {
      uint64_t id = ZRF_OBJ_NONE;
      if (ZrfFileGetObjIdFromPathU_NT(kPaths[c], file, &id) != 0) _exit(7);
      if (id == ZRF_OBJ_NONE) continue;
      // Held-back values count as readable but are not in the file yet; the
      // bytes in the file tell the numeric channels' counts.
      uint64_t count = ZRF_COUNT_UNLIMITED;
      if (c == kText) {
        if (ZrfObjRawGetCnt_NT(&count, 0, 1, file, Id(file, kText)) != 0) _exit(7);
      } else {
        if (ZrfObjRawGetSizeAll_NT(&count, file, Id(file, static_cast<Channel>(c))) != 0) _exit(7);
        count /= kWidths[c];
      }
      report.inFile[c] = count;
    }
    if (write(reportFd, &report, sizeof report) != sizeof report) _exit(8);
    // Like an acquisition waiting for its next block: most kills land
    // between flushes, where the file must be whole.
    usleep(200);
  }
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Report LastReport(int fd) {
  Report value, last;
  while (read(fd, &value, sizeof value) == sizeof value) last = value;
  return last;
}

struct Totals {
  uint64_t kills = 0;
  uint64_t repaired = 0;  // killed while a segment began: cut back by zarf repair
  uint64_t valuesChecked = 0;
  uint64_t appended = 0;
  uint64_t refused = 0;
};

// The values of a channel in a file opened read-only; the handle's buffer
// takes up the file's objects first.
uint64_t ReadChannel(uint64_t file, Channel c, uint64_t atLeast, Totals& totals) {
  uint64_t id = ZRF_OBJ_NONE;
  EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kPaths[c], file, &id));
  if (id == ZRF_OBJ_NONE) {
    EXPECT_EQ(0u, atLeast) << kPaths[c] << " is missing";
    return 0;
  }
  uint64_t count = ZRF_COUNT_UNLIMITED;
  EXPECT_EQ(0, ZrfObjRawGetCnt_NT(&count, 0, 1, file, id));
  EXPECT_GE(count, atLeast) << kPaths[c] << " lost flushed values";
  if (count == 0) return 0;
  if (c == kText) {
    char** strings = nullptr;
    uint32_t* lengths = nullptr;
    uint64_t n = count;
    EXPECT_EQ(0, ZrfObjRawGetStringU_NT(&strings, &lengths, 0, &n, file, id, 1));
    EXPECT_EQ(count, n);
    for (uint64_t j = 0; j < n && strings != nullptr; ++j) {
      EXPECT_EQ(TextAt(j), std::string(strings[j], lengths[j])) << kPaths[c] << " value " << j;
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings[j]));
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    ZrfMemFree_NT(reinterpret_cast<void**>(&lengths));
  } else {
    std::vector<uint8_t> raw(count * 8);
    uint64_t n = count;
    EXPECT_EQ(0, ZrfObjRawGet_NT(raw.data(), 0, &n, file, id, 1));
    EXPECT_EQ(count, n);
    for (uint64_t j = 0; j < n; ++j) {
      bool same = false;
      if (c == kF64) same = reinterpret_cast<const double*>(raw.data())[j] == F64At(j);
      if (c == kI32) same = reinterpret_cast<const int32_t*>(raw.data())[j] == I32At(j);
      if (c == kSlow) same = reinterpret_cast<const int16_t*>(raw.data())[j] == SlowAt(j);
      if (c == kLate) same = reinterpret_cast<const uint32_t*>(raw.data())[j] == LateAt(j);
      if (!same) {
        ADD_FAILURE() << kPaths[c] << " value " << j << " altered";
        break;
      }
    }
  }
  totals.valuesChecked += count;
  return count;
}

// Opens the killed writer's file read-only and checks it against the last
// report; returns the channel counts found.
std::vector<uint64_t> CheckFile(const std::string& path, const Report& flushed, Totals& totals) {
  std::vector<uint64_t> found(kChannels, 0);
  uint64_t file = ZRF_FILE_NONE;
  int32_t opened = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file);
  if (flushed.step < 0 && opened != 0) return found;  // killed before anything reached the file
  if (opened == ZRF_ERR_NOT_ZARF || opened == ZRF_ERR_TOO_LARGE) {
    // Killed while a new segment began: the file ends inside its lead-in or
    // metadata, which does not open until it is cut back to the last whole
    // segment. Every value flushed before must be there after the cut.
    const std::string repair = std::string("'") + ZARF_CLI + "' repair --in-place '" + path + "' > /dev/null";
    const int repaired = std::system(repair.c_str());
    EXPECT_EQ(0, repaired) << "zarf repair failed after the open gave " << opened;
    if (repaired != 0) return found;
    ++totals.repaired;
    opened = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file);
  }
  EXPECT_EQ(0, opened) << "the file does not open after the kill";
  if (opened != 0) return found;
  uint32_t status = 0;
  EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
  for (int c = 0; c < kChannels; ++c) {
    found[c] = ReadChannel(file, static_cast<Channel>(c), flushed.inFile[c], totals);
  }
  if (flushed.step >= 0) {
    // The last flushed properties, or those of a flush that completed
    // without being reported.
    uint64_t group = ZRF_OBJ_NONE, root = ZRF_OBJ_NONE, prop = ZRF_PROP_NONE;
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g0'", file, &group));
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/", file, &root));
    int32_t rev = -1;
    EXPECT_EQ(0, ZrfPropGetIdByNameU_NT("rev", &prop, file, group));
    EXPECT_EQ(0, ZrfPropGetU_NT(&rev, file, group, prop));
    const int64_t now = PropertyStep(flushed.step), next = PropertyStep(flushed.step + 1);
    EXPECT_TRUE(rev == now || rev == next) << "rev " << rev << " after step " << flushed.step;
    char* last = nullptr;
    EXPECT_EQ(0, ZrfPropGetIdByNameU_NT("last", &prop, file, root));
    EXPECT_EQ(0, ZrfPropGetU_NT(&last, file, root, prop));
    const std::string text = last != nullptr ? last : "";
    EXPECT_TRUE(text == StepText(now) || text == StepText(next)) << text;
    ZrfMemFree_NT(reinterpret_cast<void**>(&last));
  }
  EXPECT_EQ(0, ZrfFileClose_NT(file));
  return found;
}

// A second writer on the killed file: appending either works, and then
// everything earlier is still there with the new value after it, or it is
// refused because the last segment is incomplete, and then the file keeps
// every byte.
void AppendAfterKill(const std::string& path, const std::vector<uint64_t>& found, Totals& totals) {
  const std::string before = FileBytes(path);
  uint64_t file = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_OPEN, 0, ZRF_FORMAT_VERSION_4713, &file));
  uint64_t id = ZRF_OBJ_NONE;
  const double value = F64At(found[kF64]);
  int32_t rc = ZrfObjCreateOrGetU_NT(kPaths[kF64], file, &id);
  if (rc == 0) rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, 1, &value, file, id);
  if (rc == 0) rc = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file);
  EXPECT_TRUE(rc == 0 || rc == ZRF_ERR_INCOMPLETE_SEGMENT) << "append gave " << rc;
  ASSERT_EQ(0, ZrfFileClose_NT(file));
  if (rc != 0) {
    ++totals.refused;
    EXPECT_EQ(before, FileBytes(path)) << "a refused append changed the file";
    return;
  }
  ++totals.appended;
  Report expected;
  expected.step = -1;
  for (int c = 0; c < kChannels; ++c) expected.inFile[c] = found[c];
  ++expected.inFile[kF64];
  Totals ignored;
  const std::vector<uint64_t> after = CheckFile(path, expected, ignored);
  EXPECT_EQ(found[kF64] + 1, after[kF64]);
}

}  // namespace

class CrashConsistency : public IoTempDirTest {};

TEST_F(CrashConsistency, FlushedValuesSurviveSigkill) {
  const char* env = std::getenv("ZARF_CRASH_ROUNDS");
  const int rounds = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 16;
  std::mt19937 rng(20261222);
  Totals totals;
  for (int round = 0; round < rounds; ++round) {
    // Both versions, and big-endian files of version 4713.
    const uint32_t version = round % 2 == 0 ? ZRF_FORMAT_VERSION_4713 : ZRF_FORMAT_VERSION_4712;
    const uint32_t flags = round % 4 == 2 ? ZRF_OPEN_FLAG_BIG_ENDIAN : 0;
    const std::string path = PathOf("crash-" + std::to_string(round) + ".zarf");
    KilledChild child([&](int reportFd) { WriteUntilKilled(path, version, flags, reportFd); });
    // Mostly early kills, when segments are small and many, some later.
    usleep(rng() % 8 == 0 ? 20000 + rng() % 300000 : rng() % 40000);
    ASSERT_TRUE(child.Kill()) << "the writer ended on its own with " << child.ExitStatus();
    const Report flushed = LastReport(child.Reports());
    ++totals.kills;
    SCOPED_TRACE("round " + std::to_string(round) + ", version " + std::to_string(version) + ", killed after step " +
                 std::to_string(flushed.step));
    const std::vector<uint64_t> found = CheckFile(path, flushed, totals);
    if (HasFailure()) break;
    if (OsSize(path) > 0) AppendAfterKill(path, found, totals);
    if (HasFailure()) break;
    std::remove(path.c_str());
    std::remove((path + "_index").c_str());
  }
  std::cout << "crash consistency: " << totals.kills << " kills, " << totals.valuesChecked
            << " flushed values checked, " << totals.repaired << " cut back inside a segment start, "
            << totals.appended << " later appends, " << totals.refused << " refused\n";
}
