// The in-memory handle: block layout, initial contents, block size rules,
// positions, truncation, closing, and the factory's choice of storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfFile.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfStorage.h"
#include "io/zrfFileInMemory.h"
#include "io/zrfFilePartial.h"
#include "io/zrfInMemoryParam.h"
#include "support/io_test_support.h"
#include "zarf_errors.h"
#include "zarf_constants.h"

namespace {

// Initial contents are stored in blocks of this size, and it is also the block size of a handle
// that is new or has been closed.
constexpr uint64_t kInitial = zrfFileInMemory::zrfInitialBlockSize;

// The term i * 31 alone would repeat every 256 bytes and make 1024-byte blocks look alike. Adding
// i / 251 shifts the bytes by 4 or 5 from one such block to the next, so swapped blocks show up;
// the seed sets two patterns apart.
std::string Pattern(uint64_t length, uint64_t seed = 0) {
  std::string bytes(length, '\0');
  for (uint64_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

// This leaves the position at the end of the data, which matters to a test that writes or seeks
// afterwards.
std::string ReadAll(zrfFileInMemory& h) {
  std::string bytes(h.Size(), '\0');
  h.Seek(0, 0);
  uint64_t count = 0;
  EXPECT_TRUE(h.Read(bytes.data(), bytes.size(), &count));
  EXPECT_EQ(bytes.size(), count);
  return bytes;
}

// Reads the stored extents directly, without Read and without moving the position, so it checks
// the block layout independently of ReadAll.
std::string Joined(const zrfFileInMemory& h) {
  std::string bytes;
  for (const zrfFileInMemory::Extent& e : h.Contents()) {
    bytes.append(static_cast<const char*>(e.data), e.length);
  }
  return bytes;
}

// An open handle holding `contents`, given as a caller buffer.
std::unique_ptr<zrfFileInMemory> OpenWith(const std::string& contents, zrfStreamMode mode = zrfStreamMode::kCreateNew) {
  // The parameter block and the contents need to last only until this function returns, since Open
  // has copied the bytes by then.
  zrfInMemoryParam param;
  param.source = contents.data();
  param.sourceLength = contents.size();
  auto h = std::make_unique<zrfFileInMemory>();
  h->Configure(param.ToParameter());
  EXPECT_NO_THROW(h->Open("mem.zarf", mode));
  EXPECT_TRUE(h->isOpen());
  return h;
}

class InMemoryDiskTest : public IoTempDirTest {};

}  // namespace

TEST(InMemory, WritesAndReadsCrossBlockBoundaries) {
  auto h = OpenWith("");
  h->SetBlockSize(1024);
  const std::string data = Pattern(5000);
  // Odd pieces so that writes and reads start and end inside blocks.
  for (uint64_t at = 0; at < data.size(); at += 700) {
    // Seven pieces of 700 make 4900, and the last one has 100 bytes.
    ASSERT_NO_THROW(h->Write(data.data() + at, std::min<uint64_t>(700, data.size() - at)));
  }
  EXPECT_EQ(data.size(), h->Size());
  // 5000 bytes fill four blocks of 1024 and 904 bytes of a fifth.
  EXPECT_EQ(5u, h->blockCount());
  EXPECT_EQ(0u, h->initialBlockCount());

  std::string back(data.size(), '\0');
  h->Seek(0, 0);
  for (uint64_t at = 0; at < back.size(); at += 999) {
    const uint64_t n = std::min<uint64_t>(999, back.size() - at);
    uint64_t count = 0;
    ASSERT_TRUE(h->Read(&back[at], n, &count));
    EXPECT_EQ(n, count);
  }
  EXPECT_EQ(data, back);
  EXPECT_EQ(data, Joined(*h));

  // Overwriting across a boundary in the middle changes only those bytes.
  std::string expected = data;
  // Offsets 1000 to 1099 lie on both sides of the block boundary at 1024.
  expected.replace(1000, 100, std::string(100, 'x'));
  ASSERT_NO_THROW(h->WriteAt(std::string(100, 'x').data(), 1000, 100));
  EXPECT_EQ(data.size(), h->Seek(0, 1));  // a positioned write leaves the position
  EXPECT_EQ(expected, ReadAll(*h));
}

TEST(InMemory, InitialContentsFillTenMebibyteBlocksWhateverTheBlockSize) {
  // Just over one initial block, then writes in blocks of the new size.
  const std::string initial = Pattern(kInitial + 100, 1);
  auto h = OpenWith(initial);
  EXPECT_EQ(initial.size(), h->Size());
  EXPECT_EQ(initial.size(), h->Seek(0, 1));
  // The 100 bytes beyond the first block need a second one of the same large size.
  EXPECT_EQ(2u, h->initialBlockCount());
  // Loading initial contents does not count as writing, so the block size may still be changed on
  // the next line.
  EXPECT_FALSE(h->isWritten());
  h->SetBlockSize(4096);

  // The rest of the second initial block is used before any new block.
  const std::string more = Pattern(kInitial - 100 + 5000, 2);
  h->Seek(0, 2);
  ASSERT_NO_THROW(h->Write(more.data(), more.size()));
  EXPECT_EQ(4u, h->blockCount());
  EXPECT_EQ(initial + more, ReadAll(*h));
  EXPECT_EQ(initial + more, Joined(*h));

  // The caller's buffer was copied, not kept.
  std::string source = "ZRFm";
  auto copy = OpenWith(source);
  source[0] = 'X';
  EXPECT_EQ("ZRFm", ReadAll(*copy));
}

TEST(InMemory, EmptySourceGivesEmptyWritableFile) {
  auto h = std::make_unique<zrfFileInMemory>();
  // A zero parameter means no source at all, and Open then starts with an empty file.
  h->Configure(0);
  EXPECT_FALSE(h->isOpen());
  EXPECT_FALSE(h->acceptsWrites());
  EXPECT_NO_THROW(h->Open("a", zrfStreamMode::kCreateNew));
  EXPECT_TRUE(h->isOpen());
  EXPECT_TRUE(h->acceptsWrites());
  EXPECT_EQ(0u, h->Size());
  // Opening allocates nothing; the first block comes with the first bytes.
  EXPECT_EQ(0u, h->blockCount());
  EXPECT_EQ("a", h->path());
  EXPECT_NO_THROW(h->Flush());
}

TEST(InMemory, BlockSizeRules) {
  auto h = OpenWith("");
  EXPECT_EQ(kInitial, h->blockSize());
  struct Case {
    uint64_t size;
    int32_t code;
  } beforeWriting[] = {
      {1023, ZRF_ERR_BLOCK_SIZE_RANGE},
      {0, ZRF_ERR_BLOCK_SIZE_RANGE},
      {1073741825, ZRF_ERR_BLOCK_SIZE_RANGE},
      {1073741824, 0},
      {1024, 0},
      {4096, 0},
  };
  // Both ends of the range, 1024 and 1073741824, are allowed. The rows run on one handle, so the
  // last accepted size, 4096, is the one in force afterwards.
  for (const Case& c : beforeWriting) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(c.code, CodeOf([&] { h->SetBlockSize(c.size); }));
  }
  EXPECT_EQ(4096u, h->blockSize());

  ASSERT_NO_THROW(h->Write("abc", 3));
  EXPECT_TRUE(h->isWritten());
  // Once bytes are written the block size is fixed, because the blocks already laid out depend on
  // it.
  EXPECT_EQ(ZRF_ERR_BLOCK_SIZE_FIXED, CodeOf([&] { h->SetBlockSize(8192); }));
  // The range is checked before the rule about written data, so a bad size gives the range error
  // even now.
  EXPECT_EQ(ZRF_ERR_BLOCK_SIZE_RANGE, CodeOf([&] { h->SetBlockSize(1023); }));
  // Asking for the size already in use changes nothing and is accepted.
  EXPECT_EQ(0, CodeOf([&] { h->SetBlockSize(4096); }));
  EXPECT_EQ(4096u, h->blockSize());

  EXPECT_NO_THROW(h->Close());
  // Close also drops the chosen size and the written mark, so the handle is back at its defaults.
  EXPECT_EQ(kInitial, h->blockSize());
  EXPECT_FALSE(h->isWritten());
}

// With origin 2 this class counts backwards from the end: an offset of 10 in 100 bytes gives 90,
// and a negative one is refused. The disk handles take a signed offset there instead, so -3 is
// valid for them.
TEST(InMemory, SeekOriginsAndOutOfRangePositions) {
  auto h = OpenWith(Pattern(100));
  struct Case {
    int64_t start, offset;
    int origin;
    int64_t expected;  // -1: fails with 4 and the position stays
  } cases[] = {
      {0, 10, 2, 90},  {0, 0, 2, 100},   {0, 100, 2, 0},     {0, 101, 2, -1},
      {0, -1, 2, -1},  {0, INT64_MIN, 2, -1},
      {0, 50, 0, 50},  {0, 100, 0, 100}, {0, 101, 0, -1},    {0, -1, 0, -1},
      {50, 1, 1, 51},  {50, -50, 1, 0},  {50, -51, 1, -1},   {50, 51, 1, -1},
      {50, INT64_MAX, 1, -1},
      {50, 0, 3, -1},  {50, 0, -1, -1},
  };
  // The extreme offsets guard the arithmetic: INT64_MIN has no positive counterpart, and 50 +
  // INT64_MAX does not fit in 64 signed bits. Both must be refused without wrapping round.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.offset << " " << c.origin);
    h->Seek(c.start, 0);
    if (c.expected < 0) {
      EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->Seek(c.offset, c.origin); }));
      // A refused seek leaves the position where it was.
      EXPECT_EQ(uint64_t(c.start), h->Seek(0, 1));
    } else {
      EXPECT_EQ(uint64_t(c.expected), h->Seek(c.offset, c.origin));
    }
  }
  // A write position beyond the size cannot be reached either.
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->WriteAt("x", 101, 1); }));
  EXPECT_EQ(100u, h->Size());
}

TEST(InMemory, ReadsStopAtTheStoredBytes) {
  const std::string data = Pattern(100);
  auto h = OpenWith(data);
  h->Seek(90, 0);
  std::string buffer(50, '?');
  uint64_t count = 99;
  // Only 10 of the 50 bytes asked for exist past offset 90. They are delivered, the result is
  // false, and the rest of the buffer stays untouched.
  EXPECT_FALSE(h->Read(buffer.data(), buffer.size(), &count));
  EXPECT_EQ(10u, count);
  EXPECT_EQ(data.substr(90), buffer.substr(0, 10));
  EXPECT_EQ(std::string(40, '?'), buffer.substr(10));
  EXPECT_EQ(100u, h->Seek(0, 1));
  EXPECT_FALSE(h->Read(buffer.data(), 1, &count));
  EXPECT_EQ(0u, count);
  // A null buffer is fine when nothing is asked for; with a length it raises, where a plain short
  // read only returns false.
  EXPECT_TRUE(h->Read(nullptr, 0, &count));
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { h->Read(nullptr, 1, &count); }));
}

TEST(InMemory, ShortReadThroughTheFileRaisesReadFailed) {
  zrfFile file;
  file.io.inMemory = true;
  file.io.storage = zrfStorageForOpenFlags(ZRF_OPEN_FLAG_IN_MEMORY, 0);
  file.io.dataHandle = file.io.storage->NewHandle();
  file.io.indexHandle = file.io.storage->NewHandle();
  file.io.dataHandle->Open("mem", zrfStreamMode::kCreateNew);
  file.WriteData("ZRFm", 4);
  EXPECT_EQ(4u, file.io.runningDataSize);
  EXPECT_EQ(4u, file.DataSize());
  // The index handle exists but was not opened, so the file reports no index.
  EXPECT_FALSE(file.HasIndexFile());
  file.SeekData(0, 0);
  char bytes[8];
  // Only 4 of the 8 bytes are there. The handle's own Read would return false; ReadExactData turns
  // that into an error code.
  EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] { file.ReadExactData(bytes, sizeof bytes); }));
  // The closing step closes the in-memory handle too (no stream to show it).
  EXPECT_NO_THROW(file.Finish());
  EXPECT_FALSE(file.io.dataHandle->isOpen());
  EXPECT_EQ(0u, file.io.dataHandle->Size());
}

TEST(InMemory, TruncateShorterHidesBytesAndLongerIsRefused) {
  const std::string data = Pattern(3000);
  auto h = OpenWith("");
  h->SetBlockSize(1024);
  ASSERT_NO_THROW(h->Write(data.data(), data.size()));

  // Unlike Reserve on disk, a cut cannot make the data longer, and the refusal leaves the size
  // alone.
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->Truncate(3001); }));
  EXPECT_EQ(3000u, h->Size());

  EXPECT_NO_THROW(h->Truncate(1500));
  EXPECT_EQ(1500u, h->Size());
  // The position moves to the new end here, whereas the disk handles go back to the start after a
  // cut.
  EXPECT_EQ(1500u, h->Seek(0, 1));
  // The three blocks stay allocated although 1500 bytes need only two; Contents nevertheless stops
  // at the new size.
  EXPECT_EQ(3u, h->blockCount());
  EXPECT_EQ(data.substr(0, 1500), Joined(*h));

  // Growing again shows the new bytes only, never the cut ones.
  ASSERT_NO_THROW(h->Write("tail", 4));
  EXPECT_EQ(data.substr(0, 1500) + "tail", ReadAll(*h));
  // The four new bytes reuse the second block, so the count does not grow.
  EXPECT_EQ(3u, h->blockCount());
  EXPECT_NO_THROW(h->Truncate(0));
  EXPECT_TRUE(h->Contents().empty());
}

TEST(InMemory, CloseFreesEverythingAndRefusesFurtherWrites) {
  auto h = OpenWith(Pattern(kInitial + 1));
  h->SetBlockSize(2048);
  ASSERT_NO_THROW(h->Write("more", 4));
  EXPECT_NO_THROW(h->Close());
  EXPECT_FALSE(h->isOpen());
  EXPECT_EQ(0u, h->Size());
  EXPECT_EQ(0u, h->blockCount());
  EXPECT_EQ(kInitial, h->blockSize());
  // A closed handle takes no writes (EBADF).
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->Write("x", 1); }));
  // The size is 0 after closing, so offset 1 already lies beyond the end.
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->Seek(1, 0); }));

  // Reopening after Close gives an empty file: the source was used up.
  EXPECT_NO_THROW(h->Open("again", zrfStreamMode::kCreate));
  EXPECT_EQ(0u, h->Size());
}

TEST(InMemory, ReadOnlyOpenDoesNotAcceptWrites) {
  auto h = OpenWith("ZRFm", zrfStreamMode::kRead);
  EXPECT_TRUE(h->isOpen());
  EXPECT_FALSE(h->acceptsWrites());
  // The position is moved to existing bytes, so that the refusal below comes from the open mode
  // and not from the position.
  h->Seek(0, 0);
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { h->Write("XXXX", 4); }));
  EXPECT_EQ("ZRFm", ReadAll(*h));
  // A piece is cut where its bytes end, read-only or not.
  EXPECT_NO_THROW(h->Truncate(2));
  EXPECT_EQ(2u, h->Size());
}

TEST(InMemory, HugeWriteLengthFailsWithoutAllocating) {
  auto h = OpenWith("abc");
  // After opening, the position is 3, and 3 + UINT64_MAX wraps to 2 in 64 bits. The length must
  // therefore be checked before it is added, or the end would look small.
  EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { h->Write("x", UINT64_MAX); }));
  EXPECT_EQ(ZRF_ERR_WRITE_FAILED, CodeOf([&] { h->Write(nullptr, 1); }));
  EXPECT_EQ(3u, h->Size());
  // Neither failed write may leave an extra block behind.
  EXPECT_EQ(1u, h->blockCount());
}

TEST_F(InMemoryDiskTest, LoadsAWindowOfADiskFile) {
  const std::string path = PathOf("src.zarf");
  const std::string data = Pattern(100);
  WriteFile(path, data);
  struct Case {
    uint64_t start, length;
    std::string expected;
  } cases[] = {
      {0, zrfInMemoryParam::zrfWholeFileLength, data},
      {10, 50, data.substr(10, 50)},
      {90, 50, data.substr(90)},
      {150, 10, ""},
  };
  // A window that runs past the end of the file is cut to what exists: 50 bytes from 90 give 10.
  // One that starts beyond the end, at 150 of 100, gives an empty file and no error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    zrfInMemoryParam param;
    param.loadFromDisk = 1;
    param.source = path.c_str();
    param.windowStart = c.start;
    param.windowLength = c.length;
    zrfFileInMemory h;
    h.Configure(param.ToParameter());
    EXPECT_NO_THROW(h.Open("loaded", zrfStreamMode::kCreateNew));
    EXPECT_EQ(c.expected.size(), h.Size());
    EXPECT_EQ(c.expected.size(), h.Seek(0, 1));
    EXPECT_EQ(c.expected, ReadAll(h));
    // Bytes loaded from disk are initial contents and do not count as written.
    EXPECT_FALSE(h.isWritten());
  }
  // Loading copies the data, so the file on disk is unchanged.
  EXPECT_EQ(data, ReadFile(path));
}

TEST_F(InMemoryDiskTest, LoadFromDiskFailures) {
  const std::string missing = PathOf("missing.zarf");
  struct Case {
    const char* source;
    int32_t code;
  } cases[] = {
      {nullptr, ZRF_ERR_INVALID_ARGUMENT},
      {"", ZRF_ERR_INVALID_PATH},
      {"/", ZRF_ERR_INVALID_PATH},
      {missing.c_str(), ZRF_ERR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    zrfInMemoryParam param;
    param.loadFromDisk = 1;
    param.source = c.source;
    zrfFileInMemory h;
    // Configure accepts a bad source without complaint; the failure surfaces when Open tries to
    // load it.
    h.Configure(param.ToParameter());
    EXPECT_EQ(c.code, CodeOf([&] { h.Open("x", zrfStreamMode::kCreateNew); }));
    // A failed load leaves the handle closed and holding no blocks.
    EXPECT_FALSE(h.isOpen());
    EXPECT_EQ(0u, h.blockCount());
  }
}

TEST(HandleFactory, StorageChoicesGiveClassTypeCodeAndPieceFlag) {
  zrfInMemoryParam param;
  param.windowStart = 7;
  param.windowLength = 9;
  struct Case {
    uint32_t flags;
    uint32_t type;
    bool inMemory, partial, piece;
  } cases[] = {
      {ZRF_OPEN_FLAG_IN_MEMORY, zrfHandleTypeInMemory, true, false, false},
      {ZRF_OPEN_FLAG_IN_MEMORY | ZRF_OPEN_FLAG_PARTIAL, zrfHandleTypeInMemory, true, false, true},
      {ZRF_OPEN_FLAG_IN_MEMORY | ZRF_OPEN_FLAG_EXTENDABLE, zrfHandleTypeInMemory, true, false,
       false},
      {ZRF_OPEN_FLAG_PARTIAL, zrfHandleTypePartial, false, true, false},
      {ZRF_OPEN_FLAG_PARTIAL | ZRF_OPEN_FLAG_EXTENDABLE, zrfHandleTypePartial, false, true, false},
      {0x7400 | ZRF_OPEN_FLAG_UTF8, zrfHandleTypeInMemory, true, false, true},
  };
  // In-memory storage wins over both other flags, and together with the partial flag it marks the
  // handle as a piece. Partial in turn wins over extendable.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::unique_ptr<zrfFileHandle> h =
        zrfStorageForOpenFlags(c.flags, param.ToParameter())->NewHandle();
    EXPECT_EQ(c.type, h->type());
    EXPECT_FALSE(h->isOpen());
    auto* memory = dynamic_cast<zrfFileInMemory*>(h.get());
    auto* partial = dynamic_cast<zrfFilePartial*>(h.get());
    ASSERT_EQ(c.inMemory, memory != nullptr);
    ASSERT_EQ(c.partial, partial != nullptr);
    if (memory != nullptr) {
      EXPECT_EQ(c.piece, memory->isPiece());
    }
    if (partial != nullptr) {
      // The window reaches the partial handle through the parameter, before any file is opened.
      EXPECT_EQ(7u, partial->windowStart());
      EXPECT_EQ(9u, partial->windowLength());
    }
  }
}
