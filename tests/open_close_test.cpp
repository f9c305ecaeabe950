/*
 * Drives the exported functions that open, close and query files, and checks return codes, paths,
 * versions and file bytes. Most tests write a small file, open it once or twice through the
 * fixture and then look at two separate counts: OpenCount() counts handles, while
 * zrfFiles().Count() counts the file objects that handles on one path share. What belongs to the
 * handle (read-only, advanced) and what belongs to the shared file (stream mode, requested
 * version) is told apart by asking through a second handle. File bytes are compared after the last
 * handle is closed.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/loader_test_support.h"
#include "registry/zrfFileMap.h"

// The open family, the close functions and the queries on an open file,
// through the public interface.

namespace {

const std::string kC = "/'g'/'c'";

Bytes OneSegment() {
  return Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Obj(kC, Idx(3, 3)).Build(),
                 I32s({1, 2, 3}));
}

uint64_t OpenCount() {
  // Starts at a count no test reaches, so a call that returns 0 without writing n cannot pass for
  // "no open files".
  uint64_t n = 99;
  EXPECT_EQ(ZrfOpenFilesGetCnt_NT(&n), 0);
  return n;
}

// The path comes back in a buffer that must be returned through ZrfMemFree_NT, so it is copied
// first. On failure the result is "<error>", which equals no expected path and makes the caller's
// comparison fail.
std::string PathOfHandle(uint64_t h) {
  char* path = nullptr;
  if (ZrfGetFilePathU_NT(&path, h) != 0) return "<error>";
  std::string out(path);
  ZrfMemFree_NT(reinterpret_cast<void**>(&path));
  return out;
}

class OpenCloseTest : public LoaderTest {};

// The calls run while the array is being initialised, in the order of the rows, and share h. The
// loop only compares codes already obtained, so the counts after it show the effect of all the
// calls together.
TEST_F(OpenCloseTest, RefusesBadArguments) {
  Write("f.zarf", OneSegment());
  const std::string f = PathOf("f.zarf");
  uint64_t h = 0;
  struct Case {
    const char* what;
    int32_t rc;
    int32_t code;
  } cases[] = {
      {"empty path", ZrfFileOpenU_NT("", 0, 0, &h), ZRF_ERR_INVALID_PATH},
      {"root path", ZrfFileOpenA_NT("/", 0, 0, &h), ZRF_ERR_INVALID_PATH},
      {"null path", ZrfFileOpenExU_NT(nullptr, 0, 0, 4713, &h), ZRF_ERR_INVALID_PATH},
      {"null handle", ZrfFileOpenU_NT(f.c_str(), 0, 0, nullptr), ZRF_ERR_INVALID_ARGUMENT},
      {"mode 5", ZrfFileOpenU_NT(f.c_str(), 5, 0, &h), ZRF_ERR_INVALID_ARGUMENT},
      {"null status", ZrfFileOpenExFileInfoU_NT(f.c_str(), 0, 0, 4713, &h, nullptr, 0, 0, 0.5),
       ZRF_ERR_INVALID_ARGUMENT},
      {"null status (A)", ZrfFileOpenExFileInfoA_NT(f.c_str(), 0, 0, 4713, &h, nullptr, 0, 0, 0.5),
       ZRF_ERR_INVALID_ARGUMENT},
      {"missing file read-only", ZrfFileOpenU_NT(PathOf("none").c_str(), 4, 0, &h),
       ZRF_ERR_NOT_FOUND},
      {"create new over a file", ZrfFileOpenU_NT(f.c_str(), 3, 0, &h), ZRF_ERR_FILE_ACCESS},
      {"big-endian 4712", ZrfFileOpenExU_NT(PathOf("n1").c_str(), 2, 0x80, 4712, &h),
       ZRF_ERR_NEEDS_4713},
      {"extendable 4712", ZrfFileOpenExU_NT(PathOf("n2").c_str(), 2, 0x400, 4712, &h),
       ZRF_ERR_ADV_FORMAT},
      {"extendable big-endian",
       ZrfFileOpenExU_NT(PathOf("n3").c_str(), 2, 0x480, 4713, &h), ZRF_ERR_ADV_FORMAT},
      {"unknown version", ZrfFileOpenExU_NT(PathOf("n4").c_str(), 2, 0, 4800, &h),
       ZRF_ERR_VERSION_TOO_NEW},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(t.rc, t.code);
  }
  // A refused open must leave neither a handle nor a shared file object registered.
  EXPECT_EQ(OpenCount(), 0u);
  EXPECT_EQ(zrfFiles().Count(), 0u);
  // Failed creations leave nothing behind.
  for (const char* name : {"n1.zarf", "n2.zarf", "n3.zarf", "n4.zarf", "n1.zarf_index"}) {
    // The paths were given as "n1" to "n4". Creating them would have added the default extension,
    // so the names to look for end in ".zarf".
    EXPECT_FALSE(Exists(name)) << name;
  }
}

// Two opens of one path give two handle numbers but one file object: 2 handles and 1 file, then 1
// and 1 after closing a, then 1 file fewer after closing b.
TEST_F(OpenCloseTest, HandlesOfOneFileShareItAndCloseOneByOne) {
  Write("f.zarf", OneSegment());
  uint64_t a = 0, b = 0;
  ASSERT_EQ(Open("f.zarf", 0, &a), 0);
  ASSERT_EQ(Open("f.zarf", 0, &b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(&FileOf(a), &FileOf(b));
  EXPECT_EQ(OpenCount(), 2u);
  EXPECT_EQ(zrfFiles().Count(), 1u);

  ASSERT_EQ(Close(a), 0);
  EXPECT_EQ(OpenCount(), 1u);
  uint32_t version = 0;
  EXPECT_EQ(ZrfFileVersionGetById_NT(&version, b), 0);
  EXPECT_EQ(version, 4713u);
  // Every call with a closed handle fails.
  char* path = nullptr;
  // A second close of a must be refused rather than count against b, which still holds the shared
  // file.
  EXPECT_EQ(ZrfFileClose_NT(a), ZRF_ERR_BAD_HANDLE);
  EXPECT_EQ(ZrfFileVersionGetById_NT(&version, a), ZRF_ERR_BAD_HANDLE);
  EXPECT_EQ(ZrfGetFilePathU_NT(&path, a), ZRF_ERR_BAD_HANDLE);
  EXPECT_EQ(ZrfFileWaitIOCompleted_NT(a), ZRF_ERR_BAD_HANDLE);
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, a), ZRF_ERR_BAD_HANDLE);

  ASSERT_EQ(Close(b), 0);
  EXPECT_EQ(zrfFiles().Count(), 0u);
  EXPECT_EQ(Read("f.zarf"), OneSegment());
}

// h stays open as the advanced handle through the whole table, so each row is a second open that
// clashes with it in one respect.
TEST_F(OpenCloseTest, RefusesSecondOpensThatConflictWithTheFirst) {
  Write("f.zarf", OneSegment());
  uint64_t h = 0, other = 0;
  ASSERT_EQ(Open("f.zarf", 0, &h, ZRF_OPEN_FLAG_ADVANCED), 0);
  struct Case {
    const char* what;
    uint32_t mode;
    uint32_t flags;
    int32_t code;
  } cases[] = {
      {"create", 2, 0, ZRF_ERR_FILE_IN_USE},
      {"create new", 3, 0, ZRF_ERR_FILE_IN_USE},
      {"exclusive", 0, ZRF_OPEN_FLAG_EXCLUSIVE, ZRF_ERR_FILE_IN_USE},
      {"other storage", 0, ZRF_OPEN_FLAG_EXTENDABLE, ZRF_ERR_STORAGE_MISMATCH},
      {"second advanced handle", 0, ZRF_OPEN_FLAG_ADVANCED, ZRF_ERR_ADVANCED_HANDLE},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    other = 0;
    EXPECT_EQ(Open("f.zarf", t.mode, &other, t.flags), t.code);
    // A refused open leaves ZRF_FILE_NONE in the caller's variable, not a number that could be
    // taken for a handle.
    EXPECT_EQ(other, ZRF_FILE_NONE);
  }
  EXPECT_EQ(OpenCount(), 1u);
  // Once the advanced handle is closed another one may open.
  ASSERT_EQ(Open("f.zarf", 4, &other), 0);
  // The read-only handle keeps the file open here, so the advanced place is freed by closing h
  // itself and not by the file object going away.
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Open("f.zarf", 0, &h, ZRF_OPEN_FLAG_ADVANCED), 0);
}

// The order of the steps matters: while no file "run" exists, that name leads to "run.zarf", for
// creating as well as for opening. Once "run" is written, the same call finds it first.
TEST_F(OpenCloseTest, AddsTheDefaultExtensionOnlyWhereNoFileIsNamed) {
  uint64_t h = 0;
  ASSERT_EQ(Open("run", 2, &h), 0);
  EXPECT_EQ(PathOfHandle(h), PathOf("run.zarf"));
  EXPECT_TRUE(Exists("run.zarf"));
  ASSERT_EQ(Close(h), 0);

  Write("run.zarf", OneSegment());
  ASSERT_EQ(Open("run", 0, &h), 0);
  EXPECT_EQ(PathOfHandle(h), PathOf("run.zarf"));
  ASSERT_EQ(Close(h), 0);

  // A file named exactly as given is opened unchanged, whatever its name.
  Write("run", OneSegment());
  ASSERT_EQ(Open("run", 0, &h), 0);
  EXPECT_EQ(PathOfHandle(h), PathOf("run"));
  // Both files were written with the same segment, so the path above tells which one was opened.
  // Finding the channel shows that its metadata was loaded despite the name without extension.
  EXPECT_NE(ObjOf(h, kC), nullptr);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(Read("run"), OneSegment());

  ASSERT_EQ(Open("raw.bin", 2, &h, ZRF_OPEN_FLAG_NO_DEFAULT_EXT), 0);
  EXPECT_EQ(PathOfHandle(h), PathOf("raw.bin"));
  char* narrow = nullptr;
  ASSERT_EQ(ZrfGetFilePathA_NT(&narrow, h), 0);
  EXPECT_EQ(std::string(narrow), PathOf("raw.bin"));
  ZrfMemFree_NT(reinterpret_cast<void**>(&narrow));
  EXPECT_EQ(ZrfGetFilePathU_NT(nullptr, h), ZRF_ERR_INVALID_ARGUMENT);
}

// Stream mode and requested version sit in the file object that both handles share, so the effects
// of opening w are read through r.
TEST_F(OpenCloseTest, AWritingHandleReopensAFileOpenedReadOnly) {
  Write("f.zarf", OneSegment());
  uint64_t r = 0, w = 0;
  ASSERT_EQ(Open("f.zarf", 4, &r), 0);
  EXPECT_EQ(FileOf(r).io.streamMode, zrfStreamMode::kRead);
  ASSERT_EQ(Open("f.zarf", 0, &w, 0, 4712), 0);
  EXPECT_EQ(FileOf(r).io.streamMode, zrfStreamMode::kReadWrite);
  EXPECT_EQ(FileOf(r).format.requestedVersion, 4712u);
  uint64_t obj = 0;
  // The read-only handle stays read-only.
  EXPECT_EQ(ZrfObjCreateU_NT("/'x'", r, &obj), ZRF_ERR_READ_ONLY);
  // The same name is refused through r and accepted through w, although the stream now allows
  // writing: the right to write is checked per handle.
  EXPECT_EQ(ZrfObjCreateU_NT("/'x'", w, &obj), 0);
}

TEST_F(OpenCloseTest, TellsTheVersionOfFilesOpenOrNot) {
  Write("f.zarf", OneSegment());
  Write("old.zarf", Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Build(), {}, 4712));
  Bytes xml(40, ' ');
  // Copies the five characters without the terminating null, so the rest of the 40 bytes stays
  // spaces.
  std::memcpy(xml.data(), "<?xml", 5);
  Write("doc.xml", xml);
  Write("short", Bytes(10, 'Z'));
  // 4714 is one above 4713, so this also pins where "too new" begins.
  Write("future", Segment(kNewSegment, Meta().Obj("/'g'", NoData()).Build(), {}, 4714));
  struct Case {
    const char* name;
    int32_t code;
    uint32_t version;
  } cases[] = {
      {"f.zarf", 0, 4713},          {"old.zarf", 0, 4712},
      {"doc.xml", ZRF_ERR_XML_DOCUMENT, 0}, {"short", ZRF_ERR_NOT_ZARF, 0},
      {"future", ZRF_ERR_VERSION_TOO_NEW, 0}, {"missing", ZRF_ERR_NOT_FOUND, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    uint32_t version = 0;
    EXPECT_EQ(ZrfFileVersionGetU_NT(PathOf(t.name).c_str(), &version), t.code);
    EXPECT_EQ(ZrfFileVersionGetA_NT(PathOf(t.name).c_str(), &version), t.code);
    // The version is compared only on success; the test demands nothing of its value after an
    // error.
    if (t.code == 0) {
      EXPECT_EQ(version, t.version);
    }
  }
  uint32_t version = 0;
  EXPECT_EQ(ZrfFileVersionGetU_NT("", &version), ZRF_ERR_INVALID_PATH);
  EXPECT_EQ(ZrfFileVersionGetU_NT(nullptr, &version), ZRF_ERR_INVALID_PATH);
  EXPECT_EQ(ZrfFileVersionGetU_NT(PathOf("f.zarf").c_str(), nullptr), ZRF_ERR_INVALID_ARGUMENT);

  // An open empty file tells the version it will be written with.
  uint64_t h = 0;
  ASSERT_EQ(Open("new.zarf", 2, &h, 0, 4712), 0);
  EXPECT_EQ(ZrfFileVersionGetU_NT(PathOf("new.zarf").c_str(), &version), 0);
  EXPECT_EQ(version, 4712u);
  EXPECT_EQ(ZrfFileVersionGetById_NT(nullptr, h), ZRF_ERR_INVALID_ARGUMENT);
}

// A first argument of 1 asks for truncation. That needs a handle that is writable, advanced and
// the only one on the file; each refusal below lacks one of these and must leave the handle open.
TEST_F(OpenCloseTest, AdvancedCloseTruncatesOnlyThroughTheOnlyAdvancedHandle) {
  Write("f.zarf", OneSegment());
  uint64_t adv = 0, plain = 0, ro = 0;
  ASSERT_EQ(Open("f.zarf", 0, &adv, ZRF_OPEN_FLAG_ADVANCED), 0);
  ASSERT_EQ(Open("f.zarf", 0, &plain), 0);
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, adv), ZRF_ERR_ADV_CLOSE_SHARED);
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, plain), ZRF_ERR_ADV_CLOSE_SHARED);
  // Without truncation it closes like ZrfFileClose.
  open_.clear();
  // plain has to go first. With it closed, adv is the only handle left and the truncating close
  // that was refused above succeeds.
  EXPECT_EQ(ZrfAdvFileClose_NT(0, 0, plain), 0);
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, adv), 0);
  EXPECT_EQ(OpenCount(), 0u);
  EXPECT_EQ(Read("f.zarf"), OneSegment());

  ASSERT_EQ(Open("f.zarf", 0, &plain), 0);
  // Being the only handle is not enough, it must also be the advanced one. The Close after it
  // succeeds because the refusal kept the handle open.
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, plain), ZRF_ERR_ADVANCED_HANDLE);
  ASSERT_EQ(Close(plain), 0);
  ASSERT_EQ(Open("f.zarf", 4, &ro), 0);
  // ro is neither writable nor advanced; the read-only error is the one reported.
  EXPECT_EQ(ZrfAdvFileClose_NT(1, 0, ro), ZRF_ERR_READ_ONLY);
  EXPECT_EQ(ZrfFileWaitIOCompleted_NT(ro), 0);
}

TEST_F(OpenCloseTest, ClosingReleasesTheExplicitLocks) {
  Write("f.zarf", OneSegment());
  uint64_t a = 0, b = 0;
  ASSERT_EQ(Open("f.zarf", 0, &a), 0);
  ASSERT_EQ(Open("f.zarf", 0, &b), 0);
  // The last argument takes the lock with 1 and gives it back with 0. Handle a never gives its
  // locks back, so the close has to do it.
  ASSERT_EQ(ZrfFileLock_NT(a, ZRF_LOCK_KIND_B, 1), 0);
  ASSERT_EQ(ZrfFileLock_NT(a, ZRF_LOCK_KIND_C, 1), 0);
  ASSERT_EQ(Close(a), 0);
  // Both locks are free again: the other handle takes and gives them back.
  EXPECT_EQ(ZrfFileLock_NT(b, ZRF_LOCK_KIND_B, 1), 0);
  EXPECT_EQ(ZrfFileLock_NT(b, ZRF_LOCK_KIND_C, 1), 0);
  EXPECT_EQ(ZrfFileLock_NT(b, ZRF_LOCK_KIND_C, 0), 0);
  EXPECT_EQ(ZrfFileLock_NT(b, ZRF_LOCK_KIND_B, 0), 0);
}

}  // namespace

// A FIFO or a directory in place of a data file is refused at once in every
// mode: an open of a FIFO would otherwise wait for a writer forever. Each
// open runs in a child with an alarm, so that a hang fails the test.
TEST_F(OpenCloseTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  constexpr unsigned kAlarmSeconds = 10;
  const std::string fifo = PathOf("fifo.zarf");
  const std::string folder = PathOf("folder.zarf");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
  for (const std::string& path : {fifo, folder}) {
    for (uint32_t mode : {ZRF_OPEN_MODE_READ_ONLY, ZRF_OPEN_MODE_OPEN, ZRF_OPEN_MODE_OPEN_OR_CREATE,
                          ZRF_OPEN_MODE_CREATE, ZRF_OPEN_MODE_CREATE_NEW}) {
      SCOPED_TRACE(path + ", mode " + std::to_string(mode));
      // Two paths times five modes make ten children, run one after another. The first hang ends
      // the test through the assertion below, so it costs about ten seconds and not a hundred.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // SIGALRM ends a process that does not handle it, so a hanging open shows up in the parent
        // as a child that did not exit normally.
        alarm(kAlarmSeconds);
        uint64_t h = ZRF_FILE_NONE;
        const int32_t rc = ZrfFileOpenExU_NT(path.c_str(), mode, ZRF_OPEN_FLAG_NO_DEFAULT_EXT,
                                             ZRF_FORMAT_VERSION_4713, &h);
        // _exit skips the destructors and exit handlers of the copied test process, which could
        // otherwise touch the parent's files or print buffered output twice. Code 1 stands for the
        // expected refusal.
        _exit(rc == 0 ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      // The exit code has a meaning only after a normal exit, hence an assertion before it is
      // read.
      ASSERT_TRUE(WIFEXITED(status)) << "the open hung or crashed";
      EXPECT_EQ(1, WEXITSTATUS(status)) << "the open succeeded";
    }
  }
}
