// The file handle classes: opening rules, pre-allocation with its logical
// end, truncation, multi-buffer writes and the handle factory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/zrfThrow.h"
#include "io/zrfFileExtendable.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfStorage.h"
#include "io/zrfFileStdBufed.h"
#include "io/zrfOsPath.h"
#include "support/io_test_support.h"
#include "zarf_constants.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

class HandleTest : public IoTempDirTest {};

// Both disk classes that can pre-allocate, made as the library makes them.
class ReserveTest : public IoTempDirTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The factory hands out the base type, but these tests need Reserve and allocatedEnd. Ownership
  // passes through release() to the new pointer; the cast relies on both disk classes deriving
  // from zrfFileExtendable, which the HandleFactory test checks.
  std::unique_ptr<zrfFileExtendable> Make() {
    std::unique_ptr<zrfFileHandle> h = zrfFileHandleFactory::Create(GetParam(), false, false, 0);
    return std::unique_ptr<zrfFileExtendable>(dynamic_cast<zrfFileExtendable*>(h.release()));
  }
};

}  // namespace

// Both classes can pre-allocate, but only the StdBufed one is also a zrfFileVorex, the interface
// for multi-buffer writes.
TEST(HandleFactory, ChoicesGiveClassAndTypeCode) {
  struct Case {
    bool extendable, inMemory, partial;
    int32_t code;
    uint32_t type;
    bool multiBuffer;
  } cases[] = {
      {false, false, false, 0, zrfHandleTypeStdBufed, true},
      {true, false, false, 0, zrfHandleTypeExtendable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.extendable << c.inMemory << c.partial);
    std::unique_ptr<zrfFileHandle> h;
    ASSERT_EQ(c.code, CodeOf([&] {
      h = zrfFileHandleFactory::Create(c.extendable, c.inMemory, c.partial, 0);
    }));
    // A row that expects an error gets no handle, so there is nothing further to look at.
    if (c.code != 0) continue;
    EXPECT_EQ(c.type, h->type());
    EXPECT_FALSE(h->isOpen());
    EXPECT_NE(nullptr, dynamic_cast<zrfFileExtendable*>(h.get()));
    EXPECT_EQ(c.multiBuffer, dynamic_cast<zrfFileVorex*>(h.get()) != nullptr);
  }
  // The UTF-8 flag must not change which class the storage picks.
  const uint32_t flags = ZRF_OPEN_FLAG_EXTENDABLE | ZRF_OPEN_FLAG_UTF8;
  EXPECT_EQ(zrfHandleTypeExtendable, zrfStorageForOpenFlags(flags, 0)->NewHandle()->type());
}

// Reserve makes the file on disk longer, while Size and seeks from the end keep to the logical
// end, the end of the bytes really written.
TEST_P(ReserveTest, SeekToEndAfterReserveLandsAtLogicalEnd) {
  const std::string path = PathOf("r.zarf");
  auto h = Make();
  ASSERT_NO_THROW(h->Open(path, zrfStreamMode::kCreate));
  // With true the number is the wanted total size; with false it is added to the allocated end.
  EXPECT_EQ(0, h->Reserve(kMiB, true));
  EXPECT_EQ(int64_t(kMiB), OsSize(path));
  EXPECT_EQ(0u, h->Seek(0, 2));
  EXPECT_EQ(0u, h->Size());

  ASSERT_NO_THROW(h->Write("0123456789", 10));
  EXPECT_EQ(10u, h->Size());
  // On disk handles an offset from the end is signed as in fseek: 10 - 3 = 7.
  EXPECT_EQ(7u, h->Seek(-3, 2));
  // Close cuts the unused reserve off, so the file shrinks from 1 MiB to the 10 bytes written.
  ASSERT_NO_THROW(h->Close());
  EXPECT_EQ("0123456789", ReadFile(path));
}

TEST_P(ReserveTest, RelativeReserveCountsFromAllocatedEnd) {
  const std::string path = PathOf("r.zarf");
  auto h = Make();
  ASSERT_NO_THROW(h->Open(path, zrfStreamMode::kCreate));
  ASSERT_NO_THROW(h->Write("abcdefghij", 10));
  // Ten bytes are written and 100 more reserved, which puts the allocated end at 110. The later
  // relative 20 counts from there and not from the logical end, giving 130 rather than 30.
  EXPECT_EQ(0, h->Reserve(100, false));
  EXPECT_EQ(110u, h->allocatedEnd());
  EXPECT_EQ(0, h->Reserve(50, true));  // already reserved: nothing to do
  EXPECT_EQ(110u, h->allocatedEnd());
  EXPECT_EQ(0, h->Reserve(20, false));
  EXPECT_EQ(130, OsSize(path));
  EXPECT_EQ(10u, h->Seek(0, 1));  // Reserve leaves the position at the logical end

  // Writing past the reserve raises both ends.
  ASSERT_NO_THROW(h->WriteAt("x", 199, 1));
  // One byte at offset 199 ends at 200, beyond the 130 reserved, so the logical and the allocated
  // end meet there.
  EXPECT_EQ(200u, h->Size());
  EXPECT_EQ(200u, h->allocatedEnd());
  ASSERT_NO_THROW(h->Close());
  EXPECT_EQ(200, OsSize(path));
}

// The handle goes out of scope without a Close, so the destructor has to flush the three bytes and
// cut the reserve.
TEST_P(ReserveTest, DestroyingGivesUnusedReserveBack) {
  const std::string path = PathOf("r.zarf");
  {
    auto h = Make();
    ASSERT_NO_THROW(h->Open(path, zrfStreamMode::kCreate));
    ASSERT_NO_THROW(h->Write("abc", 3));
    EXPECT_EQ(0, h->Reserve(kMiB, true));
  }
  EXPECT_EQ("abc", ReadFile(path));
}

// Opening a second file on the same handle must replace both remembered ends. Had the 4 from the
// first file survived, a seek from the end of the second would land inside its 25 bytes.
TEST_P(ReserveTest, ReopenTakesEndsFromTheFile) {
  const std::string a = PathOf("a.zarf"), b = PathOf("b.zarf");
  WriteFile(b, std::string(25, 'b'));
  auto h = Make();
  ASSERT_NO_THROW(h->Open(a, zrfStreamMode::kCreate));
  ASSERT_NO_THROW(h->Write("aaaa", 4));
  ASSERT_NO_THROW(h->Open(b, zrfStreamMode::kReadWrite));
  EXPECT_EQ(b, h->path());
  EXPECT_EQ(25u, h->Size());
  EXPECT_EQ(25u, h->allocatedEnd());
  EXPECT_EQ("aaaa", ReadFile(a));  // the first file was closed, data flushed
}

// A write that the file size limit cuts short: the stream took a buffer's
// worth of the bytes before its write to the file failed, and those bytes
// never reached the file. The handle's length and position are those of
// the file, so that a seek there and a write land where asked. The limit
// applies to the whole process, so the handle works in a child, whose
// exit status tells which check failed.
TEST_P(ReserveTest, WriteCutShortLeavesLengthAndPositionAsInTheFile) {
  const std::string path = PathOf("limited.zarf");
  constexpr rlim_t kLimit = 1000;
  // The values are separate bits, so one exit status can report several failed checks at once.
  enum Failed { kNoRaise = 1, kLength = 2, kPosition = 4, kSetUp = 8 };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    try {
      // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets
      // the write fail with EFBIG, which the handle can turn into an exception.
      signal(SIGXFSZ, SIG_IGN);
      auto h = Make();
      h->Open(path, zrfStreamMode::kCreate);
      // This byte puts the large write at offset 1, which is where the 1 in the sum for beyond
      // comes from.
      h->Write("z", 1);
      struct stat status;
      rlimit limit;
      // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
      // stdio buffers copied by the fork.
      if (fstat(fileno(h->stream()), &status) != 0 || getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetUp);
      // Despite its name this keeps the soft limit. Only that one is lowered, so raising it again
      // needs no privilege.
      const rlim_t hard = limit.rlim_cur;
      limit.rlim_cur = kLimit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetUp);
      // Four times the file's preferred block size is meant to exceed the stream's buffer and the
      // limit; with 4096 it is 16384 bytes.
      const std::string bytes(4 * static_cast<size_t>(status.st_blksize), 'a');
      try {
        h->Write(bytes.data(), bytes.size());
        failed |= kNoRaise;
      } catch (const zrfException&) {
      }
      // The limit must be lifted before the next write, which is meant to land beyond it.
      limit.rlim_cur = hard;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetUp);
      // The file took the first byte and 999 of the large write, so the handle has to report 1000,
      // not the count the stream had accepted.
      if (h->Size() != kLimit) failed |= kLength;
      // Where the stream's count of taken bytes would have put the handle.
      const uint64_t beyond = 1 + static_cast<uint64_t>(status.st_blksize);
      // With a block size of 4096, beyond is 4097. A handle that wrongly believed it stood there
      // already could skip the seek, and the byte would land elsewhere. Done rightly, the file
      // ends up 4098 bytes long.
      h->Seek(static_cast<int64_t>(beyond), 0);
      h->Write("b", 1);
      h->Close();
      if (OsSize(path) != static_cast<int64_t>(beyond + 1)) failed |= kPosition;
    } catch (const zrfException&) {
      failed |= kSetUp;
    }
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // A child ended by a signal has no exit status to decode, so that case stops here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: no raise, 2: length, 4: position, 8: set-up";
}

// The parameter is the factory's extendable argument, and the lambda turns it into a readable
// suffix for the test names.
INSTANTIATE_TEST_SUITE_P(DiskClasses, ReserveTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Extendable" : "StdBufed";
                         });

TEST_F(HandleTest, CreateNewRefusesExistingFileAndLeavesItAlone) {
  const std::string path = PathOf("exists.zarf");
  WriteFile(path, "keep me");
  zrfFileStdBufed h;
  EXPECT_EQ(ZRF_ERR_FILE_ACCESS, CodeOf([&] { h.Open(path, zrfStreamMode::kCreateNew); }));
  EXPECT_FALSE(h.isOpen());
  EXPECT_EQ("keep me", ReadFile(path));

  // An existing file that cannot be read is refused as well, not emptied.
  if (geteuid() != 0) {
    // Mode 0200 allows writing but not reading, so a check for existence that relied on opening
    // the file for reading would take it for absent. Root passes permission checks regardless,
    // hence the condition around this.
    ASSERT_EQ(0, chmod(path.c_str(), 0200));
    EXPECT_EQ(ZRF_ERR_FILE_ACCESS, CodeOf([&] { h.Open(path, zrfStreamMode::kCreateNew); }));
    // Reading is allowed again so that the contents can be compared.
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    EXPECT_EQ("keep me", ReadFile(path));
  }

  const std::string fresh = PathOf("fresh.zarf");
  ASSERT_NO_THROW(h.Open(fresh, zrfStreamMode::kCreateNew));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_EQ(0u, h.Size());
}

TEST_F(HandleTest, AppendModeCreatesMissingAndKeepsExisting) {
  const std::string missing = PathOf("new.zarf");
  zrfFileStdBufed h;
  ASSERT_NO_THROW(h.Open(missing, zrfStreamMode::kAppend));
  EXPECT_TRUE(std::filesystem::exists(missing));

  const std::string existing = PathOf("old.zarf");
  WriteFile(existing, "0123");
  ASSERT_NO_THROW(h.Open(existing, zrfStreamMode::kAppend));
  EXPECT_EQ(4u, h.Size());
  // Update mode, not append mode: a positioned write lands where it is put.
  ASSERT_NO_THROW(h.WriteAt("X", 1, 1));
  ASSERT_NO_THROW(h.Close());
  EXPECT_EQ("0X23", ReadFile(existing));
}

TEST_F(HandleTest, FailedOpenRaisesItsErrnoAndKeepsPreviousFile) {
  const std::string path = PathOf("a.zarf");
  zrfFileStdBufed h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kCreate));
  ASSERT_NO_THROW(h.Write("abc", 3));
  // The parent directory does not exist, so the modes that create files fail with ENOENT just like
  // the others.
  for (zrfStreamMode mode : {zrfStreamMode::kRead, zrfStreamMode::kReadWrite, zrfStreamMode::kCreate,
                             zrfStreamMode::kAppend, zrfStreamMode::kCreateNew}) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(ZRF_ERR_NOT_FOUND, CodeOf([&] { h.Open(PathOf("missing/dir.zarf"), mode); }));
    // TryOpen reports the same failure through its result instead of an exception.
    EXPECT_FALSE(h.TryOpen(PathOf("missing/dir.zarf"), mode));
    // A failed open must not close or alter what the handle held: it still has the old path and
    // its 3 bytes.
    EXPECT_TRUE(h.isOpen());
    EXPECT_EQ(path, h.path());
    EXPECT_EQ(3u, h.Size());
  }
}

TEST_F(HandleTest, ShortReadStoresCountAndFails) {
  const std::string path = PathOf("short.zarf");
  WriteFile(path, "12345");
  zrfFileHandle h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kRead));
  char buffer[10] = {};
  // The odd starting value shows that a short read stores its own count, first 5 and then 0 at the
  // end.
  uint64_t count = 99;
  EXPECT_FALSE(h.Read(buffer, sizeof buffer, &count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(0, std::memcmp(buffer, "12345", 5));
  EXPECT_FALSE(h.Read(buffer, 1, &count));
  EXPECT_EQ(0u, count);
}

TEST_F(HandleTest, ReadSeesDataAppendedAfterEndWasMet) {
  const std::string path = PathOf("grow.zarf");
  WriteFile(path, "ab");
  zrfFileHandle reader;
  ASSERT_NO_THROW(reader.Open(path, zrfStreamMode::kRead));
  char buffer[4] = {};
  uint64_t count = 0;
  // This read meets the end of the file. A C stream may remember that, so the handle has to get
  // past the mark before it can see bytes added later.
  EXPECT_FALSE(reader.Read(buffer, 4, &count));
  EXPECT_EQ(2u, count);
  {
    zrfFileHandle writer;
    ASSERT_NO_THROW(writer.Open(path, zrfStreamMode::kReadWrite));
    writer.Seek(0, 2);
    ASSERT_NO_THROW(writer.Write("cd", 2));
  }
  // The writer was destroyed at the end of its block, so its bytes are in the file, and the reader
  // continues at offset 2.
  EXPECT_TRUE(reader.Read(buffer, 2, &count));
  EXPECT_EQ(0, std::memcmp(buffer, "cd", 2));
}

// C forbids switching a stream between reading and writing without a flush or seek in between; the
// handle has to do that itself in both directions.
TEST_F(HandleTest, WriteAfterReadWithoutSeekLandsAtThePosition) {
  const std::string path = PathOf("turn.zarf");
  zrfFileStdBufed h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kCreate));
  ASSERT_NO_THROW(h.Write("hello", 5));
  h.Seek(0, 0);
  char buffer[2];
  // Reading two bytes leaves the position at 2, so XY replaces the two letters l and the next read
  // finds the o at offset 4. A null count pointer is accepted.
  ASSERT_TRUE(h.Read(buffer, 2, nullptr));
  ASSERT_NO_THROW(h.Write("XY", 2));
  ASSERT_TRUE(h.Read(buffer, 1, nullptr));
  EXPECT_EQ('o', buffer[0]);
  EXPECT_EQ(5u, h.Size());
  ASSERT_NO_THROW(h.Close());
  EXPECT_EQ("heXYo", ReadFile(path));
}

TEST_F(HandleTest, TruncateLeavesHandleOpenForUpdateAtStart) {
  const std::string path = PathOf("cut.zarf");
  for (bool extendable : {false, true}) {
    SCOPED_TRACE(extendable);
    auto h = zrfFileHandleFactory::Create(extendable, false, false, 0);
    ASSERT_NO_THROW(h->Open(path, zrfStreamMode::kCreate));
    ASSERT_NO_THROW(h->Write(std::string(100, 'a').data(), 100));  // still buffered
    // The 100 bytes have to be flushed before the cut; flushed afterwards, they would make the
    // file grow again.
    ASSERT_NO_THROW(h->Truncate(40));
    EXPECT_TRUE(h->isOpen());
    EXPECT_EQ(0u, h->Seek(0, 1));
    EXPECT_EQ(40u, h->Size());
    // The position is 0 after the cut, so Z replaces the first of the 40 bytes and the length
    // stays.
    ASSERT_NO_THROW(h->Write("Z", 1));
    ASSERT_NO_THROW(h->Close());
    EXPECT_EQ("Z" + std::string(39, 'a'), ReadFile(path));
  }
}

TEST_F(HandleTest, TruncateOfVanishedFileRaises) {
  const std::string path = PathOf("gone.zarf");
  zrfFileHandle h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kCreate));
  // On POSIX systems an open file outlives its name, so the error expected below shows that
  // Truncate goes back to the path. It also leaves the handle closed.
  std::filesystem::remove(path);
  EXPECT_EQ(ZRF_ERR_NOT_FOUND, CodeOf([&] { h.Truncate(0); }));
  EXPECT_FALSE(h.isOpen());
}

TEST_F(HandleTest, WriteBuffersWritesTheCountedBuffers) {
  const std::string path = PathOf("multi.zarf");
  zrfFileStdBufed h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kCreate));
  ASSERT_NO_THROW(h.Write("[", 1));
  const void* buffers[] = {"abc", nullptr, "defg", "not taken"};
  const uint64_t lengths[] = {3, 0, 4, 9};
  uint64_t written = 5;  // added to, not replaced
  // Three of the four entries count, so the last one stays unwritten; a null buffer is fine when
  // its length is 0.
  h.SetBufferCount(3);
  h.WriteBuffers(buffers, lengths, 0, &written);
  // The 5 already there plus 3 + 0 + 4 written makes 12, while the file holds the bracket and
  // those 7 bytes.
  EXPECT_EQ(12u, written);
  EXPECT_EQ(8u, h.Size());
  EXPECT_EQ(8u, h.Seek(0, 2));
  ASSERT_NO_THROW(h.Write("]", 1));

  // Opening again forgets the buffer count, and Reserve keeps it.
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kReadWrite));
  EXPECT_EQ(0u, h.bufferCount());
  h.SetBufferCount(2);
  EXPECT_EQ(0, h.Reserve(kMiB, true));
  EXPECT_EQ(2u, h.bufferCount());
  ASSERT_NO_THROW(h.Close());
  EXPECT_EQ("[abcdefg]", ReadFile(path));
}

TEST_F(HandleTest, WriteBuffersFailuresRaise) {
  const std::string path = PathOf("multi.zarf");
  WriteFile(path, "x");
  // A null buffer with a length of 2 is an invalid argument, unlike one of length 0.
  const void* buffers[] = {"abc", nullptr};
  const uint64_t lengths[] = {3, 2};
  uint64_t written = 0;

  zrfFileStdBufed readOnly;
  ASSERT_NO_THROW(readOnly.Open(path, zrfStreamMode::kRead));
  // With a count of 1 only the valid buffer is used, so the failure comes from the stream.
  readOnly.SetBufferCount(1);
  // A stream opened for reading fails with EBADF, which has its own code.
  EXPECT_EQ(ZRF_ERR_BAD_POSITION,
            CodeOf([&] { readOnly.WriteBuffers(buffers, lengths, 0, &written); }));
  EXPECT_EQ(0u, written);

  zrfFileStdBufed h;
  ASSERT_NO_THROW(h.Open(path, zrfStreamMode::kReadWrite));
  h.SetBufferCount(2);
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT,
            CodeOf([&] { h.WriteBuffers(buffers, lengths, 0, &written); }));
  // The first buffer went out before the second was refused. It started at offset 0 and overwrote
  // the single x, so the file is 3 bytes long, not 4.
  EXPECT_EQ(3u, written);
  EXPECT_EQ(3u, h.Size());  // what was written before the failure counts
}

TEST(OsPath, NeverSubstitutesCharacters) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  // A later setlocale call may overwrite the string it returned before, so the name is copied.
  const std::string restore = saved != nullptr ? saved : "C";
  for (const char* locale : {"C", "C.UTF-8"}) {
    // A locale that the system lacks is skipped rather than counted as a failure.
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    for (const std::string path :
         {"/tmp/plain.zarf", "/tmp/\xC3\xA4rger.zarf", "/tmp/\xFF\xFE.zarf"}) {
      // The last path is not valid UTF-8, yet its bytes must come back unchanged in either locale.
      EXPECT_EQ(path, zrfOsPath(path));
    }
  }
  std::setlocale(LC_CTYPE, restore.c_str());
}
