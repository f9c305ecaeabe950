// Files held in memory through the public interface: building, loading,
// copying out, the bytes they hold, damaged initial contents, block sizes,
// and the in-memory calls on files that are not in memory.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/zrfOpenProcedure.h"
#include "support/e2e_test_support.h"
#include "io/zrfInMemoryParam.h"
#include "registry/zrfFileLockGuard.h"

namespace {

// Selects how source is read: 1 takes it as a path to load, 0 as the bytes themselves with their
// length.
constexpr uint32_t kFromDisk = 1;
constexpr uint32_t kFromBuffer = 0;

// Gives the tests a fixed recording to make and to check. Record writes it in three flushes,
// ExpectRecording looks for the same objects and values, and RecordedOnDisk yields it as disk
// bytes, so that memory and disk can be compared byte for byte. A change to the values in Record
// needs the same change in ExpectRecording.
class InMemApiTest : public E2eTest {
 protected:
  int32_t OpenInMem(const std::string& name, uint32_t fromDisk, const void* source,
                    uint64_t length, uint64_t* h) {
    const int32_t rc =
        ZrfFileOpenInMemU_NT(name.c_str(), fromDisk, static_cast<const char*>(source), length, h);
    if (rc == 0) open_.push_back(*h);
    return rc;
  }

  Bytes MemBytes(uint64_t h) {
    uint64_t size = 0;
    // A null buffer asks for the size alone; the second call then reads into a vector of exactly
    // that size. An empty file skips it, and count stays 0 to match.
    EXPECT_EQ(ZrfFileInMemReadBytes_NT(h, nullptr, 0, ZRF_COUNT_UNLIMITED, &size), 0);
    Bytes bytes(size);
    uint64_t count = 0;
    if (size != 0) {
      EXPECT_EQ(ZrfFileInMemReadBytes_NT(h, bytes.data(), 0, ZRF_COUNT_UNLIMITED, &count), 0);
    }
    EXPECT_EQ(count, size);
    return bytes;
  }

  // Three flushes: a first segment, raw data appended to it, and a second
  // segment with new metadata.
  void Record(uint64_t h) {
    // A failing ASSERT leaves just this helper, and the calling test goes on. Repeated Create
    // calls on a path add to the same object, so i32 collects its values over the three flushes:
    // 3, 2 and 1 of them.
    ASSERT_EQ(ZrfPropSetU_NT("title", 32, "run 7", h, Create(h, "/")), 0);
    const double gain = 2.5;
    ASSERT_EQ(ZrfPropSetU_NT("gain", 10, &gain, h, Create(h, "/'g'")), 0);
    SetRaw<int32_t>(h, Create(h, "/'g'/'i32'"), 3, {1, 2, 3});
    SetRaw<double>(h, Create(h, "/'g'/'f64'"), 10, {0.5});
    const char* const texts[] = {"a", "bc"};
    ASSERT_EQ(ZrfObjRawSetStringU_NT(32, 2, texts, nullptr, h, Create(h, "/'g'/'s'")), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
    SetRaw<int32_t>(h, Create(h, "/'g'/'i32'"), 3, {4, 5});
    SetRaw<double>(h, Create(h, "/'g'/'f64'"), 10, {1.5, 2.5});
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
    const uint64_t i32 = Create(h, "/'g'/'i32'");
    ASSERT_EQ(ZrfPropSetU_NT("unit", 32, "V", h, i32), 0);
    SetRaw<int32_t>(h, i32, 3, {6});
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  }

  // What Record wrote, seen through a handle that did not write it.
  void ExpectRecording(uint64_t h, std::vector<int32_t> extra = {}) {
    std::vector<int32_t> ints = {1, 2, 3, 4, 5, 6};
    ints.insert(ints.end(), extra.begin(), extra.end());
    EXPECT_EQ(StringProp(h, Find(h, "/"), "title"), "run 7");
    EXPECT_EQ(Prop<double>(h, Find(h, "/'g'"), "gain"), 2.5);
    const uint64_t i32 = Find(h, "/'g'/'i32'");
    EXPECT_EQ(StringProp(h, i32, "unit"), "V");
    EXPECT_EQ(Values<int32_t>(h, i32), ints);
    EXPECT_EQ(Values<double>(h, Find(h, "/'g'/'f64'")), (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(Strings(h, Find(h, "/'g'/'s'")), (std::vector<std::string>{"a", "bc"}));
  }

  // The bytes of a recording on disk, written and closed.
  Bytes RecordedOnDisk(const std::string& name) {
    uint64_t h = 0;
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The bytes are read
    // after Close, which finishes the last segment.
    EXPECT_EQ(Open(name, ZRF_OPEN_MODE_CREATE, &h), 0);
    Record(h);
    EXPECT_EQ(Close(h), 0);
    return Read(name);
  }

  // Every value of every channel, read without looking at the results: a
  // damaged file that opened must still be safe to read.
  void ReadEverything(uint64_t h) {
    uint32_t status = 0;
    if (ZrfFileBufRead_NT(0, &status, h) != 0) return;
    const zrfObjLookUp& model = FileOf(h).model;
    // Ids can have gaps, hence the null check. The model's own id is not used for reading; the id
    // for the calls is looked up by path.
    for (uint64_t id = 0; id < model.IdLimit(); ++id) {
      const zrfObj* obj = model.At(id);
      if (obj == nullptr) continue;
      uint64_t view = ZRF_OBJ_NONE;
      if (ZrfFileBufGetObjIdFromPathU_NT(obj->Name().c_str(), h, &view) != 0) continue;
      uint32_t type = 0;
      uint64_t count = 4096;
      if (ZrfObjRawGetType_NT(&type, h, view) != 0) continue;
      if (ZrfObjRawGetCnt_NT(&count, 0, 1, h, view) != 0 || count == 0) continue;
      // Strings have no fixed width and come back as separately allocated blocks: first each
      // string is freed, then the array that points to them.
      if (type == 32) {
        char** strings = nullptr;
        if (ZrfObjRawGetStringU_NT(&strings, nullptr, 0, &count, h, view, 1) != 0) continue;
        for (uint64_t i = 0; i < count; ++i) ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
        ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
        continue;
      }
      uint32_t width = 0;
      zrfBool found = 0;
      if (ZrfGetLengthOfType_NT(type, &width, &found) != 0 || !found) continue;
      std::vector<uint8_t> out(count * width);
      // The result is ignored: a damaged channel may fail here, but must not write beyond count *
      // width bytes.
      ZrfObjRawGet_NT(out.data(), 0, &count, h, view, 1);
    }
  }
};

// Where the segments of a file of little-endian segments start.
std::vector<size_t> SegmentStarts(const Bytes& data) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos + LEAD_IN_SIZE <= data.size();) {
    starts.push_back(pos);
    uint64_t next = 0;
    // The 8 bytes from offset 12 give the distance to the next segment, lowest byte first. It is
    // counted from the end of the lead-in, which is why LEAD_IN_SIZE is added to step on.
    for (int i = 0; i < 8; ++i) next |= uint64_t(data[pos + 12 + i]) << (8 * i);
    // An unfinished segment holds a marker instead of a distance, so there is no next position to
    // step to.
    if (next == SEGMENT_UNFINISHED) break;
    pos += LEAD_IN_SIZE + next;
  }
  return starts;
}

}  // namespace

TEST_F(InMemApiTest, AFileBuiltInMemoryReadsTheSameAfterADump) {
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem(PathOf("mem"), kFromBuffer, nullptr, 0, &mem), 0);
  Record(mem);
  const Bytes bytes = MemBytes(mem);
  ASSERT_GE(bytes.size(), LEAD_IN_SIZE);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZRFm");

  // The final 0 forbids overwriting; the target does not exist yet. Dumping must finish the
  // segment in the copy alone, hence the comparison with the bytes taken before.
  ASSERT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("out.zarf").c_str(), 0), 0);
  EXPECT_EQ(MemBytes(mem), bytes);  // the in-memory file is left as it was
  EXPECT_FALSE(Exists("out.zarf_index"));
  ASSERT_EQ(Close(mem), 0);
  // Nothing of the in-memory file reached the disk under its name.
  EXPECT_FALSE(Exists("mem.zarf"));
  EXPECT_FALSE(Exists("mem.zarf_index"));

  uint64_t h = 0;
  ASSERT_EQ(Open("out.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  EXPECT_FALSE(FileOf(h).indexUse.lastSegmentIncomplete);
  ExpectRecording(h);
  ASSERT_EQ(Close(h), 0);

  // The dump is a finished file: it takes more data.
  ASSERT_EQ(Open("out.zarf", ZRF_OPEN_MODE_OPEN, &h), 0);
  SetRaw<int32_t>(h, Create(h, "/'g'/'i32'"), 3, {7, 8});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  ASSERT_EQ(Close(h), 0);
  ASSERT_EQ(Open("out.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  ExpectRecording(h, {7, 8});
}

TEST_F(InMemApiTest, ADiskFileTakenIntoMemoryReadsAsOnDisk) {
  const Bytes disk = RecordedOnDisk("disk.zarf");
  // A disk file that happens to sit where the in-memory file's index file
  // would be is not the in-memory file's to remove.
  Write("mem.zarf_index", {'k', 'e', 'e', 'p'});
  const std::string source = PathOf("disk.zarf");
  struct Case {
    const char* what;
    uint32_t fromDisk;
    const void* source;
    uint64_t length;
  };
  // A path goes with length 0, as its end is found from the string; a buffer carries its own size.
  // Both routes use the name mem, so the close at the end of one pass has to free it for the next.
  const Case cases[] = {
      {"loaded from disk", kFromDisk, source.c_str(), 0},
      {"from a buffer", kFromBuffer, disk.data(), disk.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t mem = 0;
    ASSERT_EQ(OpenInMem(PathOf("mem"), c.fromDisk, c.source, c.length, &mem), 0);
    zrfBool inMemory = 0;
    ASSERT_EQ(ZrfIsFileInMem_NT(mem, &inMemory), 0);
    EXPECT_TRUE(inMemory);
    EXPECT_EQ(MemBytes(mem), disk);
    ExpectRecording(mem);

    // Changes stay in memory.
    SetRaw<int32_t>(mem, Create(mem, "/'g'/'i32'"), 3, {9});
    // Even the flush that names the disk has to end in memory: the bytes grow while disk.zarf
    // stays the same.
    ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, mem), 0);
    EXPECT_GT(MemBytes(mem).size(), disk.size());
    ASSERT_EQ(Close(mem), 0);
    EXPECT_EQ(Read("disk.zarf"), disk);
    EXPECT_EQ(Read("mem.zarf_index"), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(Exists("mem.zarf"));
  }
}

TEST_F(InMemApiTest, ADiskFileUnderTheNameIsLeftAlone) {
  // The in-memory file's storage sees no disk file: a new one is made over
  // it, and closing the empty in-memory file removes nothing on disk.
  Write("mem.zarf", {'d', 'i', 's', 'k'});
  Write("mem.zarf_index", {'k', 'e', 'e', 'p'});
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem(PathOf("mem"), kFromBuffer, nullptr, 0, &mem), 0);
  // Size 0 rather than 4 shows that the existing mem.zarf was not loaded.
  EXPECT_EQ(MemBytes(mem).size(), 0u);
  ASSERT_EQ(Close(mem), 0);
  EXPECT_EQ(Read("mem.zarf"), (Bytes{'d', 'i', 's', 'k'}));
  EXPECT_EQ(Read("mem.zarf_index"), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST_F(InMemApiTest, TheBytesInMemoryAreTheDiskFileOfTheSameCalls) {
  const Bytes disk = RecordedOnDisk("rec.zarf");
  // A name without a directory gives the root object the same "name"
  // property as the disk file has.
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem("rec", kFromBuffer, nullptr, 0, &mem), 0);
  Record(mem);

  // The last segment stays open in memory; a dump finishes it as a close
  // on disk does, and so does a flush to disk.
  ASSERT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("dump.zarf").c_str(), 0), 0);
  EXPECT_EQ(Read("dump.zarf"), disk);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, mem), 0);
  EXPECT_EQ(MemBytes(mem), disk);
}

TEST_F(InMemApiTest, DamagedContentsFailWithTheLoadersCodeOrOpen) {
  const Bytes good = RecordedOnDisk("good.zarf");
  // Taken before the many opens, to show at the end that neither failed nor successful ones leave
  // a file open.
  uint64_t before = 0;
  ASSERT_EQ(ZrfOpenFilesGetCnt_NT(&before), 0);
  // Damage may surface as one of these codes. ZRF_OK is among them because a changed byte can lie
  // in a value or a name and leave the structure whole.
  const std::set<int32_t> loaderCodes = {
      ZRF_OK,
      ZRF_ERR_NOT_ZARF,
      ZRF_ERR_TOO_LARGE,
      ZRF_ERR_VERSION_TOO_OLD,
      ZRF_ERR_VERSION_TOO_NEW,
      ZRF_ERR_XML_DOCUMENT,
      ZRF_ERR_INVALID_OBJECT,
      ZRF_ERR_TYPE_MISMATCH,
      ZRF_ERR_NOT_SUPPORTED,
      ZRF_ERR_NEEDS_4713,
      ZRF_ERR_UNKNOWN_TYPE,
      ZRF_ERR_EXTENDED_FLOAT,
      ZRF_ERR_DIMENSION_MISMATCH,
      ZRF_ERR_MULTIDIMENSIONAL,
  };
  std::set<int32_t> seen;
  // Each damaged file in a buffer of its own exact size, so that the
  // sanitizer build catches a read past its end.
  auto tryOpen = [&](const Bytes& damaged, const std::string& what) {
    SCOPED_TRACE(what);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[damaged.size() + (damaged.empty() ? 1 : 0)]);
    if (!damaged.empty()) std::memcpy(buffer.get(), damaged.data(), damaged.size());
    uint64_t h = ZRF_FILE_NONE;
    const int32_t rc = ZrfFileOpenInMemU_NT("damaged", kFromBuffer,
                                            reinterpret_cast<const char*>(buffer.get()),
                                            damaged.size(), &h);
    seen.insert(rc);
    EXPECT_EQ(loaderCodes.count(rc), 1u) << "code " << rc;
    // A failed open must hand out no handle; a successful one is read through and closed, since
    // the next attempt creates the same name and a name still open is refused as in use.
    if (rc != 0) {
      EXPECT_EQ(h, ZRF_FILE_NONE);
      return;
    }
    ReadEverything(h);
    EXPECT_EQ(ZrfFileClose_NT(h), 0);
  };

  for (size_t length = 0; length < good.size(); ++length) {
    tryOpen(Bytes(good.begin(), good.begin() + length), "cut at " + std::to_string(length));
  }
  // The bit moves with the position, bit 0 for byte 0 and bit 1 for byte 9, so one flip per byte
  // still touches high and low bits.
  for (size_t at = 0; at < good.size(); ++at) {
    Bytes flipped = good;
    flipped[at] ^= static_cast<uint8_t>(1u << (at % 8));
    tryOpen(flipped, "bit flipped at " + std::to_string(at));
    // All ones makes every length or count field huge in turn.
    Bytes huge = good;
    huge[at] = 0xFF;
    tryOpen(huge, "0xFF at " + std::to_string(at));
  }
  // Both kinds of outcome did occur.
  EXPECT_EQ(seen.count(ZRF_OK), 1u);
  EXPECT_EQ(seen.count(ZRF_ERR_NOT_ZARF), 1u);
  uint64_t after = 0;
  ASSERT_EQ(ZrfOpenFilesGetCnt_NT(&after), 0);
  EXPECT_EQ(after, before);
}

TEST_F(InMemApiTest, APieceIsCutWhereItsBytesEndAndAPlainFileIsNot) {
  const Bytes good = RecordedOnDisk("good.zarf");
  const std::vector<size_t> starts = SegmentStarts(good);
  // With two or more segments a cut in the last one leaves at least one whole segment before it,
  // so last is above 0 and a piece is not empty.
  ASSERT_GE(starts.size(), 2u);
  const size_t last = starts.back();
  struct Case {
    size_t length;
    uint64_t pieceSize;  // what a piece keeps
  };
  // A piece drops the segment its bytes end in: a cut at last + 3 keeps last bytes, and so does a
  // cut one byte before the end.
  const Case cases[] = {
      {last + 3, last},                 // inside the last lead-in
      {last + LEAD_IN_SIZE + 1, last},  // inside its metadata
      {good.size() - 1, last},          // inside its raw data
      {good.size(), good.size()},       // whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Bytes bytes(good.begin(), good.begin() + c.length);
    for (const bool piece : {true, false}) {
      // Opens through the procedure itself in order to set the partial flag. param takes a raw
      // pointer, so bytes must live through the open.
      zrfInMemoryParam param;
      param.source = reinterpret_cast<const char*>(bytes.data());
      param.sourceLength = bytes.size();
      zrfOpenRequest request;
      request.path = "piece.zarf";
      request.mode = ZRF_OPEN_MODE_CREATE_NEW;
      request.flags = ZRF_OPEN_FLAG_IN_MEMORY | (piece ? ZRF_OPEN_FLAG_PARTIAL : 0);
      request.version = 4713;
      uint64_t h = ZRF_FILE_NONE;
      request.outFile = &h;
      request.handleParameter = param.ToParameter();
      const int32_t rc = CodeOf([&] {
        // The guard for the path is made before the open and bound to its result; CodeOf yields 0
        // or the error code compared below.
        zrfFileLockGuard guard{std::string(request.path)};
        guard.Bind(zrfOpenProcedure(request));
      });
      // Without the partial flag the outcome depends on the cut: last + 3 is short of a whole
      // lead-in and gives ZRF_ERR_NOT_ZARF, one byte past the lead-in lacks metadata and gives
      // ZRF_ERR_TOO_LARGE, and one missing raw byte still opens with the last segment marked
      // incomplete.
      if (piece) {
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(FileOf(h).io.dataHandle->Size(), c.pieceSize);
        EXPECT_FALSE(FileOf(h).indexUse.lastSegmentIncomplete);
      } else if (c.length == good.size()) {
        ASSERT_EQ(rc, 0);
        EXPECT_FALSE(FileOf(h).indexUse.lastSegmentIncomplete);
      } else if (c.length < last + LEAD_IN_SIZE) {
        EXPECT_EQ(rc, ZRF_ERR_NOT_ZARF);  // a lead-in cut short
      } else if (c.length == good.size() - 1) {
        ASSERT_EQ(rc, 0);
        EXPECT_TRUE(FileOf(h).indexUse.lastSegmentIncomplete);
      } else {
        EXPECT_EQ(rc, ZRF_ERR_TOO_LARGE);  // metadata beyond the end
      }
      if (rc == 0) {
        EXPECT_EQ(ZrfFileClose_NT(h), 0);
      }
    }
  }
}

TEST_F(InMemApiTest, BlockSizeChangesOnlyBeforeTheFirstWrite) {
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem("blocks", kFromBuffer, nullptr, 0, &mem), 0);
  uint64_t size = 0;
  ASSERT_EQ(ZrfFileInMemBlockSizeGet_NT(mem, &size), 0);
  EXPECT_EQ(size, 10485760u);
  EXPECT_EQ(ZrfFileInMemBlockSizeGet_NT(mem, nullptr), ZRF_ERR_INVALID_ARGUMENT);

  struct Case {
    uint64_t size;
    int32_t before;  // before any write
    int32_t after;   // once 4096 was set and data written
  };
  // The limits are 1024 and 1073741824, both allowed. 4096 stands last so that the first loop
  // leaves it set. After a write the range is still checked first, another valid size is refused
  // as fixed, and repeating the current 4096 succeeds.
  const Case cases[] = {
      {1023, ZRF_ERR_BLOCK_SIZE_RANGE, ZRF_ERR_BLOCK_SIZE_RANGE},
      {1073741825, ZRF_ERR_BLOCK_SIZE_RANGE, ZRF_ERR_BLOCK_SIZE_RANGE},
      {1024, 0, ZRF_ERR_BLOCK_SIZE_FIXED},
      {1073741824, 0, ZRF_ERR_BLOCK_SIZE_FIXED},
      {8192, 0, ZRF_ERR_BLOCK_SIZE_FIXED},
      {4096, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZrfFileInMemBlockSizeSet_NT(mem, c.size), c.before) << c.size;
  }
  ASSERT_EQ(ZrfFileInMemBlockSizeGet_NT(mem, &size), 0);
  EXPECT_EQ(size, 4096u);

  // Enough values to fill many blocks of that size.
  std::vector<double> values(5000);
  // 5000 doubles are 40000 bytes, close to ten blocks of 4096; multiples of 0.25 are exact here,
  // so the values can be compared for equality.
  for (size_t i = 0; i < values.size(); ++i) values[i] = 0.25 * double(i);
  SetRaw<double>(mem, Create(mem, "/'g'/'c'"), 10, values);
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, mem), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(ZrfFileInMemBlockSizeSet_NT(mem, c.size), c.after) << c.size;
  }
  ASSERT_EQ(ZrfFileInMemBlockSizeGet_NT(mem, &size), 0);
  EXPECT_EQ(size, 4096u);

  ASSERT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("blocks.zarf").c_str(), 0), 0);
  EXPECT_EQ(Read("blocks.zarf"), MemBytes(mem));
  uint64_t h = 0;
  ASSERT_EQ(Open("blocks.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  EXPECT_EQ(Values<double>(h, Find(h, "/'g'/'c'")), values);
}

TEST_F(InMemApiTest, ReadBytesTakesAnyRangeInsideTheFile) {
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem("bytes", kFromBuffer, nullptr, 0, &mem), 0);
  Record(mem);
  const Bytes all = MemBytes(mem);
  const uint64_t size = all.size();
  struct Case {
    uint64_t offset;
    uint64_t length;
    int32_t rc;
    uint64_t count;
  };
  // Unlimited length stops at the end: 5 bytes from size - 5, and 0 bytes without error from size
  // itself. A fixed length that runs over fails but still delivers the 2 bytes there are. Past the
  // end count keeps its 99, also for UINT64_MAX, where offset + length would wrap to 0.
  const Case cases[] = {
      {4, 8, 0, 8},
      {size - 5, ZRF_COUNT_UNLIMITED, 0, 5},
      {size, ZRF_COUNT_UNLIMITED, 0, 0},
      {size - 2, 10, ZRF_ERR_READ_FAILED, 2},
      {size + 1, 1, ZRF_ERR_BAD_POSITION, 99},
      {UINT64_MAX, 1, ZRF_ERR_BAD_POSITION, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    Bytes out(16, 0);
    uint64_t count = 99;
    EXPECT_EQ(ZrfFileInMemReadBytes_NT(mem, out.data(), c.offset, c.length, &count), c.rc);
    EXPECT_EQ(count, c.count);
    // Beyond the end all.begin() + offset would be an invalid iterator, so those cases skip the
    // comparison.
    if (c.rc == 0 || c.rc == ZRF_ERR_READ_FAILED) {
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + count, all.begin() + c.offset));
    }
  }
  // A null buffer serves to ask for the size, as MemBytes does from offset 0; from offset 1 and
  // with no count to fill it is an error.
  EXPECT_EQ(ZrfFileInMemReadBytes_NT(mem, nullptr, 1, ZRF_COUNT_UNLIMITED, nullptr),
            ZRF_ERR_INVALID_ARGUMENT);

  // Reading moved nothing: the next segment still goes to the end.
  SetRaw<int32_t>(mem, Create(mem, "/'g'/'i32'"), 3, {7});
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, mem), 0);
  const Bytes grown = MemBytes(mem);
  ASSERT_GT(grown.size(), size);
  ASSERT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("bytes.zarf").c_str(), 0), 0);
  uint64_t h = 0;
  ASSERT_EQ(Open("bytes.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  ExpectRecording(h, {7});
}

TEST_F(InMemApiTest, DumpOverwritesOnlyWhenAskedAndCleansUp) {
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem("dumped", kFromBuffer, nullptr, 0, &mem), 0);
  Record(mem);
  const Bytes old = {'o', 'l', 'd'};

  // Without overwrite an existing target stays as it is.
  Write("t.zarf", old);
  EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("t.zarf").c_str(), 0), ZRF_ERR_TARGET_EXISTS);
  EXPECT_EQ(Read("t.zarf"), old);

  // With overwrite it is replaced and its stale index file goes.
  Write("t.zarf_index", old);
  ASSERT_EQ(ZrfFileInMemDumpToDiskA_NT(mem, PathOf("t.zarf").c_str(), 1), 0);
  EXPECT_FALSE(Exists("t.zarf_index"));
  uint64_t h = 0;
  ASSERT_EQ(Open("t.zarf", ZRF_OPEN_MODE_READ_ONLY, &h), 0);
  ExpectRecording(h);

  // A file open in this process is not pulled from under its handles.
  const Bytes opened = Read("t.zarf");
  // The last argument allows overwriting, yet an open target is refused and keeps its bytes.
  EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("t.zarf").c_str(), 1), ZRF_ERR_FILE_IN_USE);
  EXPECT_EQ(Read("t.zarf"), opened);
  ASSERT_EQ(Close(h), 0);

  // An index file that cannot be removed: the new target goes as well.
  std::filesystem::create_directories(PathOf("u.zarf_index/x"));
  EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, PathOf("u.zarf").c_str(), 0), ZRF_ERR_STALE_INDEX);
  EXPECT_FALSE(Exists("u.zarf"));

  struct Bad {
    std::string target;
    int32_t rc;
  };
  const Bad bad[] = {
      {"", ZRF_ERR_INVALID_PATH},
      {"/", ZRF_ERR_INVALID_PATH},
      {PathOf("missing/dir.zarf"), ZRF_ERR_NOT_FOUND},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, b.target.c_str(), 1), b.rc) << b.target;
  }
  EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(mem, nullptr, 1), ZRF_ERR_INVALID_PATH);
}

TEST_F(InMemApiTest, OpeningChecksItsSourceAndSharesByName) {
  const Bytes disk = RecordedOnDisk("src.zarf");
  struct Bad {
    const char* what;
    std::string name;
    uint32_t fromDisk;
    const char* source;
    int32_t rc;
  };
  const std::string missing = PathOf("missing.zarf");
  // The source is checked as a path when loading from disk. The in-memory name is checked too,
  // though it names no disk file: an empty name and / are refused.
  const Bad bad[] = {
      {"null source", "m", kFromDisk, nullptr, ZRF_ERR_INVALID_ARGUMENT},
      {"empty source", "m", kFromDisk, "", ZRF_ERR_INVALID_PATH},
      {"root source", "m", kFromDisk, "/", ZRF_ERR_INVALID_PATH},
      {"missing source", "m", kFromDisk, missing.c_str(), ZRF_ERR_NOT_FOUND},
      {"empty name", "", kFromBuffer, nullptr, ZRF_ERR_INVALID_PATH},
      {"root name", "/", kFromBuffer, nullptr, ZRF_ERR_INVALID_PATH},
  };
  for (const Bad& b : bad) {
    uint64_t h = 0;
    EXPECT_EQ(OpenInMem(b.name, b.fromDisk, b.source, 0, &h), b.rc) << b.what;
    EXPECT_EQ(h, ZRF_FILE_NONE) << b.what;
  }
  EXPECT_EQ(ZrfFileOpenInMemU_NT("m", kFromBuffer, nullptr, 0, nullptr), ZRF_ERR_INVALID_ARGUMENT);

  uint64_t mem = 0;
  const std::string source = PathOf("src.zarf");
  ASSERT_EQ(ZrfFileOpenInMemA_NT("shared", kFromDisk, source.c_str(), 0, &mem), 0);
  open_.push_back(mem);
  // Creating it again fails; opening the name as an in-memory file joins it.
  uint64_t again = 0;
  EXPECT_EQ(OpenInMem("shared", kFromBuffer, nullptr, 0, &again), ZRF_ERR_FILE_IN_USE);
  uint64_t joined = 0;
  // The in-memory flag with open mode, not create, is what joins the file; both handles then lead
  // to one file object, as the equal addresses show.
  ASSERT_EQ(ZrfFileOpenExU_NT("shared", ZRF_OPEN_MODE_OPEN, ZRF_OPEN_FLAG_IN_MEMORY, 4713, &joined),
            0);
  open_.push_back(joined);
  EXPECT_EQ(&FileOf(joined), &FileOf(mem));
  ExpectRecording(joined);
  EXPECT_EQ(MemBytes(joined), disk);
}

TEST_F(InMemApiTest, InMemoryCallsOnADiskFileFailWith68019) {
  uint64_t disk = 0;
  ASSERT_EQ(Open("d.zarf", ZRF_OPEN_MODE_CREATE, &disk), 0);
  uint64_t adv = 0;
  ASSERT_EQ(Open("adv.zarf", ZRF_OPEN_MODE_CREATE, &adv, ZRF_OPEN_FLAG_EXTENDABLE), 0);
  uint64_t mem = 0;
  ASSERT_EQ(OpenInMem("q", kFromBuffer, nullptr, 0, &mem), 0);

  const std::string target = PathOf("x.zarf");
  uint8_t byte = 0;
  uint64_t value = 0;
  // The calls made for in-memory contents refuse a disk file with one code, and the refused dumps
  // must leave no target behind.
  EXPECT_EQ(ZrfFileInMemDumpToDiskU_NT(disk, target.c_str(), 1), ZRF_ERR_NOT_IN_MEMORY);
  EXPECT_EQ(ZrfFileInMemDumpToDiskA_NT(disk, target.c_str(), 1), ZRF_ERR_NOT_IN_MEMORY);
  EXPECT_EQ(ZrfFileInMemReadBytes_NT(disk, &byte, 0, 1, &value), ZRF_ERR_NOT_IN_MEMORY);
  EXPECT_EQ(ZrfFileInMemBlockSizeGet_NT(disk, &value), ZRF_ERR_NOT_IN_MEMORY);
  EXPECT_EQ(ZrfFileInMemBlockSizeSet_NT(disk, 4096), ZRF_ERR_NOT_IN_MEMORY);
  EXPECT_FALSE(Exists("x.zarf"));

  struct Kind {
    uint64_t h;
    zrfBool inMemory;
    zrfBool advanced;
  };
  // The two flags are separate answers: the file opened as extendable is advanced and on disk,
  // while the one in memory is not advanced.
  const Kind kinds[] = {{disk, 0, 0}, {adv, 0, 1}, {mem, 1, 0}};
  for (const Kind& k : kinds) {
    // 9 is neither 0 nor 1, so a call that wrote nothing would show.
    zrfBool inMemory = 9;
    zrfBool advanced = 9;
    EXPECT_EQ(ZrfIsFileInMem_NT(k.h, &inMemory), 0);
    EXPECT_EQ(ZrfIsFileAdv_NT(&advanced, k.h), 0);
    EXPECT_EQ(inMemory, k.inMemory);
    EXPECT_EQ(advanced, k.advanced);
    EXPECT_EQ(ZrfIsFileInMem_NT(k.h, nullptr), ZRF_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(ZrfIsFileAdv_NT(nullptr, k.h), ZRF_ERR_INVALID_ARGUMENT);
  }
  zrfBool flag = 0;
  EXPECT_EQ(ZrfIsFileInMem_NT(ZRF_FILE_NONE, &flag), ZRF_ERR_BAD_HANDLE);
  EXPECT_EQ(ZrfFileInMemBlockSizeSet_NT(ZRF_FILE_NONE, 4096), ZRF_ERR_BAD_HANDLE);
}
