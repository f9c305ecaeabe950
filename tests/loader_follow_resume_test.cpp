// A follower in another process than the writer closes the file and opens
// it again to see what it gained. That reopen walks on from where the last
// load of the file ended, and must give exactly what a load from the start
// gives: here after appends of every kind, both versions, with and without
// the index file. The writer is played by a second file written through
// the library whose bytes are copied over the followed one (same inode),
// while this process holds the writer's lock on it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/zrfRecentLoad.h"
#include "io/zrfAdvisoryLock.h"
#include "loader/zrfWalkState.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "model/zrfPropAbs.h"
#include "reader/zrfRawDataAll.h"
#include "registry/zrfHandleRegistry.h"
#include "support/io_test_support.h"
#include "zarf.h"

namespace {

struct Variant {
  uint32_t version;
  bool withIndex;
};

std::string DescribeIdx(const zrfIdx& idx) {
  std::ostringstream out;
  out << " idx kind " << idx.kind << " type " << idx.dataType << " width " << idx.elementSize << " dim "
      << idx.dimension << " per " << idx.valuesPerChunk << " bytes " << idx.bytesPerChunk << " il "
      << idx.interleaved << " at " << idx.chunkPosition << " vs " << idx.valueStride << " cs " << idx.chunkStride
      << " n " << idx.chunkCount;
  for (uint64_t p : idx.chunkPositions) out << " p" << p;
  for (uint64_t v : idx.valueStrides) out << " v" << v;
  return out.str();
}

// Everything the load built: every object of the file model in id order,
// with its properties, indexes and values, and the file's own findings.
std::string Describe(uint64_t handle) {
  zrfFile& file = *zrfRegistry().FindFile(handle);
  std::ostringstream out;
  out << "version " << file.format.version << " le " << file.format.littleEndian << " incomplete " << file.indexUse.lastSegmentIncomplete
      << " size " << file.io.runningDataSize << " renames " << file.indexUse.appliedRenames.size() << " skipped "
      << file.skippedSubObjects.size() << "\n";
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj == nullptr) {
      out << id << " empty\n";
      continue;
    }
    out << id << " " << obj->Path() << " level " << obj->level << " inFile " << obj->inFile << " scaled "
        << obj->scaled << " link " << obj->writerLink << "\n";
    for (uint64_t p = 0; p < obj->PropCount(); ++p) {
      // A copy records itself, leaving the model's property as it is.
      const std::unique_ptr<zrfPropAbs> prop = obj->PropAt(p).Clone();
      prop->Serialize(false);
      out << "  prop saved " << prop->IsSaved() << " =";
      for (uint64_t b = 0; b < prop->SerializedSize(); ++b) out << " " << int(prop->SerializedData()[b]);
      out << "\n";
    }
    uint64_t values = 0;
    for (const auto& idx : obj->Indexes()) {
      out << " " << DescribeIdx(*idx) << "\n";
      if (idx->dataType != 0x20) values += idx->ValueCount();  // strings are compared by their indexes
    }
    const uint64_t width = obj->Indexes().empty() ? 0 : obj->Indexes().front()->elementSize;
    if (width == 0 || values == 0) continue;
    std::vector<uint8_t> bytes(values * width);
    const uint64_t got = zrfGetRawDataAll(file, *obj, bytes.data(), 0, values);
    out << "  values " << got << ":";
    for (uint64_t b = 0; b < got * width; ++b) out << " " << int(bytes[b]);
    out << "\n";
  }
  return out.str();
}

class FollowResume : public IoTempDirTest, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    IoTempDirTest::SetUp();
    source_ = PathOf("source.zarf");
    followed_ = PathOf("followed.zarf");
    ASSERT_EQ(0, ZrfFileOpenExU_NT(source_.c_str(), ZRF_OPEN_MODE_CREATE, 0, GetParam().version, &writer_));
  }
  void TearDown() override {
    if (writer_ != ZRF_FILE_NONE) ZrfFileClose_NT(writer_);
    IoTempDirTest::TearDown();
  }

  // Copies the first `length` bytes of `from` over `to`, in place.
  static void CopyOver(const std::string& from, const std::string& to, uint64_t length) {
    const std::string bytes = ReadFile(from).substr(0, length);
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ssize_t(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), 0));
    close(fd);
  }

  // Shows the writer's file as far as `length` bytes of its data file
  // (all: -1) at the followed path, the index file whole or not at all.
  void Mirror(int64_t length = -1) {
    const uint64_t size = ReadFile(source_).size();
    ASSERT_NO_FATAL_FAILURE(CopyOver(source_, followed_, length < 0 ? size : uint64_t(length)));
    if (GetParam().withIndex) {
      ASSERT_NO_FATAL_FAILURE(CopyOver(source_ + "_index", followed_ + "_index", UINT64_MAX));
    }
    ASSERT_TRUE(writerLock_.Held() || writerLock_.TryTake(followed_, zrfAdvisoryLock::Kind::Shared));
  }

  // What a follower's reopen of the followed file gives, and what a load
  // from the start of a copy of it gives.
  void ExpectReopenAsFresh(const std::string& step) {
    SCOPED_TRACE(step);
    uint64_t follower = ZRF_FILE_NONE, fresh = ZRF_FILE_NONE;
    ASSERT_EQ(0, ZrfFileOpenExU_NT(followed_.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, GetParam().version, &follower));
    const std::string reopened = Describe(follower);
    ASSERT_EQ(0, ZrfFileClose_NT(follower));

    const std::string copy = PathOf("fresh" + std::to_string(++copies_) + ".zarf");
    ASSERT_NO_FATAL_FAILURE(CopyOver(followed_, copy, UINT64_MAX));
    if (GetParam().withIndex) {
      ASSERT_NO_FATAL_FAILURE(CopyOver(followed_ + "_index", copy + "_index", UINT64_MAX));
    }
    zrfAdvisoryLock copyLock;
    ASSERT_TRUE(copyLock.TryTake(copy, zrfAdvisoryLock::Kind::Shared));
    ASSERT_EQ(0, ZrfFileOpenExU_NT(copy.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, GetParam().version, &fresh));
    EXPECT_EQ(Describe(fresh), reopened);
    ASSERT_EQ(0, ZrfFileClose_NT(fresh));
  }

  uint64_t Channel(const char* path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(path, writer_, &id));
    return id;
  }
  void Append(const char* path, uint64_t count, double from) {
    std::vector<double> values(count);
    for (uint64_t j = 0; j < count; ++j) values[j] = from + j;
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, count, values.data(), writer_, Channel(path)));
  }
  void Flush() { ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, writer_)); }
  // Two segments of one channel, each flushed.
  void WriteTwoSegments() {
    Append("/'g'/'a'", 50, 0);
    ASSERT_NO_FATAL_FAILURE(Flush());
    Append("/'g'/'a'", 50, 50);
    ASSERT_NO_FATAL_FAILURE(Flush());
  }

  // Two segments followed (the follower's load kept), then a third
  // written and shown.
  void FollowThenGrow() {
    ASSERT_NO_FATAL_FAILURE(WriteTwoSegments());
    ASSERT_NO_FATAL_FAILURE(Mirror());
    ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("first"));
    Append("/'g'/'a'", 50, 100);
    ASSERT_NO_FATAL_FAILURE(Flush());
    ASSERT_NO_FATAL_FAILURE(Mirror());
  }

  std::string source_, followed_;
  uint64_t writer_ = ZRF_FILE_NONE;
  zrfAdvisoryLock writerLock_;
  int copies_ = 0;
};

}  // namespace

TEST_P(FollowResume, ReopenAfterEachKindOfAppendGivesWhatAFreshOpenGives) {
  const int32_t mark = 7;
  struct Step {
    const char* name;
    std::function<void()> write;
    bool halfShown;  // the follower sees only half of the bytes this step added
  } steps[] = {
      {"first segment", [&] { Append("/'g'/'a'", 50, 0); }, false},
      {"values of the same channel", [&] { Append("/'g'/'a'", 50, 50); }, false},
      {"same again", [&] { Append("/'g'/'a'", 50, 100); }, false},
      {"a new channel", [&] { Append("/'g'/'b'", 20, 1000); }, false},
      {"a property", [&] { ZrfPropSetU_NT("mark", ZRF_TYPE_I32, &mark, writer_, Channel("/'g'/'a'")); }, false},
      {"a segment half way to the disk",
       [&] {
         Append("/'g'/'a'", 300, 150);
         Append("/'g'/'b'", 300, 1020);
       },
       true},
      {"the rest of it", [] {}, false},
      {"a rename", [&] { ZrfPropSetU_NT("KX_UpdateChannelName", ZRF_TYPE_STRING, "b2", writer_, Channel("/'g'/'b'")); },
       false},
      {"values after the rename", [&] { Append("/'g'/'b2'", 30, 2000); }, false},
      {"a new group", [&] { Append("/'h'/'c'", 40, 5000); }, false},
  };
  const uint64_t resumedBefore = zrfRecentLoad().Resumed();
  uint64_t shownBefore = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.write();
    if (std::string(step.name) != "the rest of it") {
      ASSERT_NO_FATAL_FAILURE(Flush());
    }
    const uint64_t size = ReadFile(source_).size();
    ASSERT_NO_FATAL_FAILURE(Mirror(step.halfShown ? int64_t(shownBefore + (size - shownBefore) / 2) : -1));
    shownBefore = step.halfShown ? shownBefore : size;
    ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh(step.name));
  }
  // The reopens did walk on from the load before, at least where the last
  // segment they had seen stayed as it was.
  EXPECT_GE(zrfRecentLoad().Resumed() - resumedBefore, 5u);
}

// A follower's file that shrank, or that was replaced by another file, is
// loaded from its start.
TEST_P(FollowResume, ShrunkOrReplacedFileIsLoadedAfresh) {
  ASSERT_NO_FATAL_FAILURE(WriteTwoSegments());
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("first"));

  ASSERT_EQ(0, truncate(followed_.c_str(), ReadFile(followed_).size() / 2));
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("shrunk"));

  const std::string other = PathOf("other.zarf");
  ASSERT_NO_FATAL_FAILURE(CopyOver(source_, other, UINT64_MAX));
  if (GetParam().withIndex) {
    ASSERT_NO_FATAL_FAILURE(CopyOver(source_ + "_index", other + "_index", UINT64_MAX));
  }
  writerLock_.Release();
  ASSERT_EQ(0, rename(other.c_str(), followed_.c_str()));
  if (GetParam().withIndex) {
    ASSERT_EQ(0, rename((other + "_index").c_str(), (followed_ + "_index").c_str()));
  }
  ASSERT_TRUE(writerLock_.TryTake(followed_, zrfAdvisoryLock::Kind::Shared));
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("replaced"));
}

// A writer that starts a new file at the followed path empties the file in
// place (same inode) and writes it again: a follower's reopen that finds
// as many bytes and the same segment layout still loads it from its start.
TEST_P(FollowResume, FileWrittenAgainInPlaceIsLoadedAfresh) {
  const auto writeFile = [&](int32_t mark) {
    ZrfPropSetU_NT("mark", ZRF_TYPE_I32, &mark, writer_, Channel("/'g'/'a'"));
    ASSERT_NO_FATAL_FAILURE(WriteTwoSegments());
  };
  ASSERT_NO_FATAL_FAILURE(writeFile(7));
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("first file"));

  ASSERT_EQ(0, ZrfFileClose_NT(writer_));
  writer_ = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(source_.c_str(), ZRF_OPEN_MODE_CREATE, 0, GetParam().version, &writer_));
  ASSERT_NO_FATAL_FAILURE(writeFile(8));
  Append("/'g'/'a'", 50, 100);
  ASSERT_NO_FATAL_FAILURE(Flush());
  ASSERT_EQ(0, truncate(followed_.c_str(), 0));
  if (GetParam().withIndex) {
    ASSERT_EQ(0, truncate((followed_ + "_index").c_str(), 0));
  }
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("second file"));
}

// The index file may lag behind the data file (the writer is between its
// two writes), be cut anywhere or be gone: a reopen gives what a fresh open
// gives all the same.
TEST_P(FollowResume, IndexFileCutShortOrGoneOnReopen) {
  if (!GetParam().withIndex) GTEST_SKIP() << "no index file";
  ASSERT_NO_FATAL_FAILURE(WriteTwoSegments());
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("first"));
  const uint64_t indexBefore = ReadFile(followed_ + "_index").size();

  Append("/'g'/'b'", 20, 1000);
  ASSERT_NO_FATAL_FAILURE(Flush());
  Append("/'g'/'a'", 50, 100);
  ASSERT_NO_FATAL_FAILURE(Flush());
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_EQ(0, truncate((followed_ + "_index").c_str(), off_t(indexBefore + 10)));
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("index cut short"));

  Append("/'g'/'a'", 50, 150);
  ASSERT_NO_FATAL_FAILURE(Flush());
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_EQ(0, std::remove((followed_ + "_index").c_str()));
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("index gone"));
}

// The same with a channel of another name of the same length: the lead-ins
// stay, the metadata tells the runs apart.
TEST_P(FollowResume, RunWrittenAgainWithOtherNamesIsLoadedAfresh) {
  for (double from : {0.0, 50.0}) {
    Append("/'g'/'a'", 50, from);
    ASSERT_NO_FATAL_FAILURE(Flush());
  }
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("first run"));

  ASSERT_EQ(0, ZrfFileClose_NT(writer_));
  writer_ = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(source_.c_str(), ZRF_OPEN_MODE_CREATE, 0, GetParam().version, &writer_));
  for (double from : {0.5, 50.5, 100.5}) {
    Append("/'g'/'z'", 50, from);
    ASSERT_NO_FATAL_FAILURE(Flush());
  }
  ASSERT_NO_FATAL_FAILURE(Mirror());
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("second run"));
}

// A walk keeps at most kMaxKeptMetadata bytes of metadata to compare on
// reopen; a file with more is loaded from its start again, as it must be.
TEST_P(FollowResume, MoreMetadataThanIsKeptIsLoadedAfresh) {
  const std::string large(zrfWalkState::kMaxKeptMetadata + 1, 'x');
  ASSERT_EQ(0, ZrfPropSetU_NT("note", ZRF_TYPE_STRING, large.c_str(), writer_, Channel("/'g'/'a'")));
  ASSERT_NO_FATAL_FAILURE(FollowThenGrow());
  const uint64_t resumedBefore = zrfRecentLoad().Resumed();
  ASSERT_NO_FATAL_FAILURE(ExpectReopenAsFresh("grown"));
  EXPECT_EQ(resumedBefore, zrfRecentLoad().Resumed());
}

// A reopen after the writer let go of the file loads it from its start:
// the file is no longer growing.
TEST_P(FollowResume, FileNoWriterHoldsIsLoadedAfresh) {
  ASSERT_NO_FATAL_FAILURE(FollowThenGrow());
  writerLock_.Release();
  const uint64_t resumedBefore = zrfRecentLoad().Resumed();
  uint64_t follower = ZRF_FILE_NONE;
  ASSERT_EQ(0, ZrfFileOpenExU_NT(followed_.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, GetParam().version, &follower));
  EXPECT_FALSE(zrfRegistry().FindFile(follower)->access.growing);
  ASSERT_EQ(0, ZrfFileClose_NT(follower));
  EXPECT_EQ(resumedBefore, zrfRecentLoad().Resumed());
}

INSTANTIATE_TEST_SUITE_P(VersionsAndIndex, FollowResume,
                         ::testing::Values(Variant{ZRF_FORMAT_VERSION_4712, false},
                                           Variant{ZRF_FORMAT_VERSION_4712, true},
                                           Variant{ZRF_FORMAT_VERSION_4713, false},
                                           Variant{ZRF_FORMAT_VERSION_4713, true}));
