// zarf check and zarf repair on damaged and crashed files: check reads the
// data file by itself (not only through the index file) and names each
// fault's segment and byte; repair cuts a file that ends inside a segment
// start back to its last whole segment and leaves every other file alone.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "cli/open_code_test_support.h"
#include "support/io_test_support.h"
#include "support/killed_child_test_support.h"
#include "zarf.h"

namespace {

const char kChannel[] = "/'g'/'a'";
constexpr uint64_t kValuesPerSegment = 50;
constexpr uint64_t kLeadIn = 28;

double ValueAt(uint64_t j) { return static_cast<double>(j) * 0.25 - 7; }
std::string MarkOf(int segment) { return "mark-of-segment-" + std::to_string(segment); }

uint64_t U64At(const std::string& bytes, size_t at) {
  uint64_t value = 0;
  for (size_t k = 0; k < 8; ++k) value |= uint64_t{static_cast<unsigned char>(bytes.at(at + k))} << (8 * k);
  return value;
}

class CheckAndRepair : public IoTempDirTest {
 protected:
  ToolRun Run(const std::vector<std::string>& args) { return RunTool(args, dir_); }

  // A closed file of `segments` segments, each with kValuesPerSegment values
  // of one channel and a property that names the segment.
  std::string Recording(const std::string& name, int segments) {
    const std::string path = PathOf(name);
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_NO_DEFAULT_EXT,
                                   ZRF_FORMAT_VERSION_4713, &file));
    for (int s = 0; s < segments; ++s) {
      // Object ids lapse after a flush.
      EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
      std::vector<double> values;
      for (uint64_t j = 0; j < kValuesPerSegment; ++j) values.push_back(ValueAt(s * kValuesPerSegment + j));
      EXPECT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, values.size(), values.data(), file, channel));
      EXPECT_EQ(0, ZrfPropSetU_NT("note", ZRF_TYPE_STRING, MarkOf(s + 1).c_str(), file, channel));
      EXPECT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    }
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return path;
  }

  // Where segment `number` (from 1) starts.
  static uint64_t SegmentStart(const std::string& bytes, int number) {
    uint64_t at = 0;
    for (int s = 1; s < number; ++s) at += kLeadIn + U64At(bytes, static_cast<size_t>(at) + 12);
    return at;
  }

  // The channel's values, read back through the library.
  static std::vector<double> Values(const std::string& path) {
    std::vector<double> values;
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
    uint32_t status = 0;
    if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file) != 0) {
      ADD_FAILURE() << path << " does not open";
      return values;
    }
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, file));
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel));
    EXPECT_EQ(0, ZrfObjRawGetCnt_NT(&count, 0, 1, file, channel));
    values.resize(count);
    EXPECT_EQ(0, ZrfObjRawGet_NT(values.data(), 0, &count, file, channel, 1));
    EXPECT_EQ(0, ZrfFileClose_NT(file));
    return values;
  }

  static void ExpectValuesOfSegments(const std::string& path, int segments) {
    const std::vector<double> values = Values(path);
    ASSERT_EQ(segments * kValuesPerSegment, values.size());
    for (size_t j = 0; j < values.size(); ++j) ASSERT_EQ(ValueAt(j), values[j]) << "value " << j;
  }
};

// Four bytes overwritten in the second segment: the library no longer
// trusts the index file beside it, and check, reading the data file, names
// the segment and byte where the copies differ. Without the index file the
// damage shows, and repair (which mends only a cut-off end) refuses.
TEST_F(CheckAndRepair, CheckFindsDamageInsideTheDataFile) {
  struct Case {
    const char* what;
    std::string bytes;     // written over the four bytes
    std::string withIndex;  // what check says with the index file
    int withIndexStatus;   // its exit status then
    int32_t openCode;      // of the library without the index file (0: opens)
    std::string alone;     // what check says without it
  };
  const std::vector<Case> cases = {
      {"object path length", std::string("\xF0\xFF\xFF\x7F", 4),
       "its metadata differs from the index file's copy (the index file's copy decodes, the data file's does not)",
       2, ZRF_ERR_TOO_LARGE, "an object path length (2147483632) runs past the metadata"},
      {"property value", "XXXX", "its metadata differs from the index file's copy", 1, 0, ""},
      {"segment tag", "XXXX", "the bytes there are no segment lead-in", 1, ZRF_ERR_NOT_ZARF,
       "the bytes there are no segment lead-in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf(std::string(c.what) + ".zarf");
    std::string bytes = ReadFile(Recording(std::string(c.what) + ".zarf", 3));
    const uint64_t second = SegmentStart(bytes, 2);
    size_t at = static_cast<size_t>(second);
    if (c.what == std::string("object path length")) at += kLeadIn + 4;  // after the object count
    if (c.what == std::string("property value")) at = bytes.find(MarkOf(2));
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at, 4, c.bytes);
    WriteFile(path, bytes);
    const std::string where = "segment 2 at byte " + std::to_string(at) + ": ";

    const ToolRun withIndex = Run({"check", path});
    EXPECT_EQ(c.withIndexStatus, withIndex.status) << withIndex.out << withIndex.err;
    EXPECT_NE(std::string::npos, withIndex.out.find(where + c.withIndex)) << withIndex.out;
    if (c.openCode == 0) continue;  // without the index file no copy tells the damage

    std::remove((path + "_index").c_str());
    ASSERT_EQ(c.openCode, OpenCode(path));
    const ToolRun alone = Run({"check", path});
    EXPECT_EQ(2, alone.status) << alone.out << alone.err;
    EXPECT_NE(std::string::npos, alone.out.find(where + c.alone)) << alone.out;
    EXPECT_EQ(std::string::npos, alone.out.find("zarf repair")) << "repair does not mend this\n" << alone.out;
    const ToolRun repair = Run({"repair", path});
    EXPECT_EQ(1, repair.status) << repair.out << repair.err;
    EXPECT_EQ(bytes, ReadFile(path)) << "a refused repair changed the file";
  }
}

// Random bytes over random places of the segments' metadata: check never
// calls such a file sound while the index file holds the true bytes, and
// never fails in any other way than with its exit statuses, with the index
// file or without it.
TEST_F(CheckAndRepair, CheckReportsEveryChangedMetadataByte) {
  constexpr int kRounds = 60;
  const std::string whole = ReadFile(Recording("whole.zarf", 3));
  const std::string index = ReadFile(PathOf("whole.zarf_index"));
  std::vector<std::pair<uint64_t, uint64_t>> metadata;  // first byte, length
  for (int segment = 1; segment <= 3; ++segment) {
    const uint64_t start = SegmentStart(whole, segment);
    metadata.emplace_back(start + kLeadIn, U64At(whole, static_cast<size_t>(start) + 20));
  }
  std::mt19937 rng(2027);
  const std::string path = PathOf("noisy.zarf");
  for (int round = 0; round < kRounds; ++round) {
    std::string bytes = whole;
    const auto& [first, length] = metadata[rng() % metadata.size()];
    const size_t at = static_cast<size_t>(first + rng() % length);
    const size_t count = std::min<size_t>(1 + rng() % 4, static_cast<size_t>(first + length) - at);
    for (size_t k = 0; k < count; ++k) bytes[at + k] = static_cast<char>(bytes[at + k] ^ (1 + rng() % 255));
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(count) + " bytes at " + std::to_string(at));
    WriteFile(path, bytes);
    WriteFile(path + "_index", index);
    const ToolRun withIndex = Run({"check", path});
    // 2 where the damaged copy, which the library now reads, does not decode.
    EXPECT_TRUE(withIndex.status == 1 || withIndex.status == 2) << withIndex.out << withIndex.err;
    EXPECT_NE(std::string::npos, withIndex.out.find("at byte " + std::to_string(at) + ": ")) << withIndex.out;
    std::remove((path + "_index").c_str());
    const ToolRun alone = Run({"check", path});
    EXPECT_TRUE(alone.status == 0 || alone.status == 1 || alone.status == 2) << alone.status << alone.err;
    if (HasFailure()) break;
  }
}

// A writer that stopped while it began the third segment: the file ends
// inside that segment's lead-in or metadata and does not open. Check names
// repair; repair keeps the two whole segments in each of its three modes.
TEST_F(CheckAndRepair, RepairCutsBackToTheLastWholeSegment) {
  struct Cut {
    const char* where;
    uint64_t into;  // bytes of the third segment left in the file
    int32_t openCode;
  };
  const std::string whole = ReadFile(Recording("whole.zarf", 3));
  const uint64_t third = SegmentStart(whole, 3);
  const uint64_t metadataLength = U64At(whole, static_cast<size_t>(third) + 20);
  ASSERT_GT(metadataLength, 8u);
  const std::vector<Cut> cuts = {{"lead-in", 11, ZRF_ERR_NOT_ZARF},
                                 {"metadata", kLeadIn, ZRF_ERR_TOO_LARGE},
                                 {"metadata", kLeadIn + metadataLength - 1, ZRF_ERR_TOO_LARGE}};
  int round = 0;
  for (const Cut& cut : cuts) {
    for (const char* mode : {"backup", "--in-place", "-o"}) {
      SCOPED_TRACE(std::string(cut.where) + " +" + std::to_string(cut.into) + ", " + mode);
      const std::string path = PathOf("crashed-" + std::to_string(++round) + ".zarf");
      const std::string crashed = whole.substr(0, static_cast<size_t>(third + cut.into));
      WriteFile(path, crashed);
      WriteFile(path + "_index", ReadFile(PathOf("whole.zarf_index")));  // the index of the longer file
      ASSERT_EQ(cut.openCode, OpenCode(path));
      if (std::string(mode) == "backup") {
        const ToolRun check = Run({"check", path});
        EXPECT_EQ(2, check.status) << check.out;
        EXPECT_NE(std::string::npos, check.out.find("the file ends inside the start of segment 3 (its " +
                                                    std::string(cut.where) + ", at byte " + std::to_string(third)))
            << check.out;
        EXPECT_NE(std::string::npos, check.out.find("zarf repair " + path + " keeps the 2 whole segments"))
            << check.out;
      }

      std::vector<std::string> args = {"repair", path};
      std::string repaired = path;
      if (std::string(mode) == "-o") {
        repaired = path + ".out";
        args.insert(args.end(), {"-o", repaired});
      } else if (std::string(mode) == "--in-place") {
        args.push_back(mode);
      }
      const ToolRun repair = Run(args);
      ASSERT_EQ(0, repair.status) << repair.out << repair.err;
      EXPECT_NE(std::string::npos, repair.out.find("kept 2 whole segments (" + std::to_string(third) +
                                                   " bytes: 1 channel, 100 values); cut " + std::to_string(cut.into) +
                                                   " bytes at byte " + std::to_string(third)))
          << repair.out;
      EXPECT_EQ(whole.substr(0, static_cast<size_t>(third)), ReadFile(repaired));
      ExpectValuesOfSegments(repaired, 2);
      if (std::string(mode) == "backup") {
        EXPECT_EQ(crashed, ReadFile(path + ".bak"));
        EXPECT_EQ(ReadFile(PathOf("whole.zarf_index")), ReadFile(path + ".bak_index"));
      } else if (std::string(mode) == "-o") {
        EXPECT_EQ(crashed, ReadFile(path)) << "-o changed the original";
      }
      const std::string before = ReadFile(repaired);
      const ToolRun again = Run({"repair", repaired});
      EXPECT_EQ(0, again.status) << again.err;
      EXPECT_NE(std::string::npos, again.out.find(": nothing to repair (2 segments")) << again.out;
      EXPECT_EQ(before, ReadFile(repaired));
    }
  }
  // A backup is never overwritten.
  const std::string path = PathOf("crashed-1.zarf");
  WriteFile(path, whole.substr(0, static_cast<size_t>(third + 5)));
  const ToolRun refused = Run({"repair", path});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos, refused.err.find("the backup " + path + ".bak exists already")) << refused.err;
  EXPECT_EQ(third + 5, static_cast<uint64_t>(OsSize(path)));
}

TEST_F(CheckAndRepair, RepairHasAManualPageAndAPlaceInTheOverview) {
  const ToolRun manual = Run({"repair", "--help"});
  EXPECT_EQ(0, manual.status);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(std::string::npos, manual.out.find(section)) << section;
  }
  EXPECT_NE(std::string::npos, Run({"--help"}).out.find("    repair    cut a crashed recording")) << "overview";
}

// A writer stopped before its first lead-in was whole: nothing was flushed,
// and the repaired file is empty.
TEST_F(CheckAndRepair, RepairOfAFileCutInsideItsFirstLeadIn) {
  const std::string path = PathOf("first.zarf");
  WriteFile(path, ReadFile(Recording("one.zarf", 1)).substr(0, 9));
  const ToolRun repair = Run({"repair", path, "--in-place"});
  EXPECT_EQ(0, repair.status) << repair.out << repair.err;
  EXPECT_NE(std::string::npos, repair.out.find("kept 0 whole segments (0 bytes: no objects")) << repair.out;
  EXPECT_EQ(0, OsSize(path));
}

// A recommendation is no problem. A file whose writer has it open is being
// written, told at once by the writer's lock, idle or growing; the same
// bytes without their writer are a writer that stopped without closing.
TEST_F(CheckAndRepair, CheckTellsRecommendationsAndLiveWritersFromProblems) {
  const std::string many = PathOf("many.zarf");
  {
    uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
    ASSERT_EQ(0, ZrfFileOpenExU_NT(many.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4712, &file));
    const std::vector<double> values(2600, 1.0);
    for (int s = 0; s < 110; ++s) {
      ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
      ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, values.size(), values.data(), file, channel));
      ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    }
    ASSERT_EQ(0, ZrfFileClose_NT(file));
  }
  const ToolRun fragmented = Run({"check", many});
  EXPECT_EQ(0, fragmented.status) << fragmented.out;
  EXPECT_NE(std::string::npos, fragmented.out.find(": sound (version 4712, 110 segments, 1 channel)\n"
                                                   "  - defragmenting is recommended"))
      << fragmented.out;

  const std::string live = PathOf("live.zarf");
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(live.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
  const std::vector<double> block(100, 2.0);
  ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, block.size(), block.data(), file, channel));
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  const ToolRun idle = Run({"check", live});
  EXPECT_EQ(0, idle.status) << idle.out;
  EXPECT_NE(std::string::npos, idle.out.find(": sound (version 4713, 1 segment, 1 channel)\n  - the file is being "
                                             "written: a writer has it open, and its last segment (segment 1 at "
                                             "byte 0) is not finished yet\n"))
      << idle.out;
  const std::string left = PathOf("left.zarf");
  WriteFile(left, ReadFile(live));
  WriteFile(left + "_index", ReadFile(live + "_index"));
  const ToolRun stopped = Run({"check", left});
  EXPECT_EQ(1, stopped.status) << stopped.out;
  EXPECT_NE(std::string::npos, stopped.out.find("the last segment is unfinished (segment 1 at byte 0): its writer "
                                                "stopped without closing the file (no writer that uses this library "
                                                "has it open)"))
      << stopped.out;
  EXPECT_EQ(std::string::npos, stopped.out.find("cut short")) << stopped.out;

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
      EXPECT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, block.size(), block.data(), file, channel));
      EXPECT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const ToolRun growing = Run({"check", live});
  stop = true;
  writer.join();
  EXPECT_EQ(0, ZrfFileClose_NT(file));
  EXPECT_EQ(0, growing.status) << growing.out;
  EXPECT_NE(std::string::npos, growing.out.find("the file is being written")) << growing.out;
}

// Child: writes two whole segments, tells the parent, and keeps the file
// open until it is killed.
[[noreturn]] void HoldTwoSegmentsOpen(const std::string& path, int reportFd) {
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_NO_DEFAULT_EXT, ZRF_FORMAT_VERSION_4713,
                        &file) != 0) {
    _exit(2);
  }
  for (int s = 0; s < 2; ++s) {
    std::vector<double> values;
    for (uint64_t j = 0; j < kValuesPerSegment; ++j) values.push_back(ValueAt(s * kValuesPerSegment + j));
    if (ZrfObjCreateOrGetU_NT(kChannel, file, &channel) != 0 ||
        ZrfObjRawSet_NT(ZRF_TYPE_F64, values.size(), values.data(), file, channel) != 0 ||
        ZrfPropSetU_NT("note", ZRF_TYPE_STRING, MarkOf(s + 1).c_str(), file, channel) != 0 ||
        ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file) != 0) {
      _exit(3);
    }
  }
  const char ready = 1;
  if (write(reportFd, &ready, 1) != 1) _exit(4);
  for (;;) pause();
}

// A writer process has a file open that ends inside the start of a new
// segment: check says it is being written, at once, and repair refuses in
// every mode and changes nothing. Once the writer is killed (which releases
// its lock) the same bytes are a crashed file, and repair cuts them.
TEST_F(CheckAndRepair, RepairRefusesAFileThatAWriterHasOpen) {
  const std::string path = PathOf("held.zarf");
  KilledChild writer([&](int reportFd) { HoldTwoSegmentsOpen(path, reportFd); });
  char ready = 0;
  ASSERT_EQ(1, read(writer.Reports(), &ready, 1)) << "the writer did not start";
  const uint64_t third = static_cast<uint64_t>(OsSize(path));
  const std::string leadInStart = ReadFile(path).substr(0, 11);
  std::ofstream(path, std::ios::binary | std::ios::app) << leadInStart;
  const std::string held = ReadFile(path);

  const ToolRun check = Run({"check", path});
  EXPECT_EQ(0, check.status) << check.out;
  EXPECT_NE(std::string::npos, check.out.find("the file is being written: a writer has it open, and its last "
                                              "segment (segment 3 at byte " + std::to_string(third) +
                                              ") is not finished yet"))
      << check.out;
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--in-place"}, {"-o", path + ".out"}}) {
    std::vector<std::string> args = {"repair", path};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun refused = Run(args);
    EXPECT_EQ(1, refused.status) << refused.out;
    EXPECT_NE(std::string::npos, refused.err.find("zarf repair: a writer has " + path +
                                                  " open; repair it once the writer has stopped"))
        << refused.err;
  }
  EXPECT_EQ(held, ReadFile(path));
  for (const char* suffix : {".bak", ".bak_index", ".out"}) EXPECT_EQ(-1, OsSize(path + suffix)) << suffix;

  ASSERT_TRUE(writer.Kill());
  EXPECT_EQ(2, Run({"check", path}).status);
  const ToolRun repair = Run({"repair", path, "--in-place"});
  EXPECT_EQ(0, repair.status) << repair.out << repair.err;
  EXPECT_NE(std::string::npos, repair.out.find("kept 2 whole segments")) << repair.out;
  ExpectValuesOfSegments(path, 2);
}

}  // namespace

// A FIFO in place of a recording: every command that looks at it answers
// with the library's refusal instead of waiting for a writer of the FIFO.
TEST_F(CheckAndRepair, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = PathOf("fifo.zarf");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const struct {
    const char* command;
    int status;
  } cases[] = {{"check", 2}, {"repair", 1}, {"info", 1}, {"ls", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ToolRun run = Run({c.command, fifo});
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find("(code 6)")) << run.err;
  }
}
