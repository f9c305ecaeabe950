// Handle registry, path normalisation and the per-path file locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "zarf.h"

#include "base/zrfNoThrow.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/CIStringCompare.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfFileMap.h"
#include "registry/zrfHandleRegistry.h"
#include "registry/zrfPathNormalize.h"

// Exercises the registry that maps handles to open-file state, the key orderings, and the guard
// that serialises work on one path. zrfRegistry() and zrfFileLockGuard::Manager() are shared
// between tests, so a test that adds handles or bindings removes them again, and path counts are
// compared with a value taken at the start. zrfCallNoThrow turns errors from the C++ classes into
// codes, while the _NT functions return codes directly. A guard finds its mutex by path or by
// bound handle, and the mutex stays listed until its last user or binding is gone.
TEST(PathNormalize, DefaultExtension) {
  // Only .zarf and .zarf_index, in any letter case, count as an extension to keep; other names get
  // .zarf appended, and a trailing dot is completed. A dot before the last slash or backslash
  // belongs to a directory, so "dir.x/data" still gets the extension.
  struct Case { const char* in; const char* out; } cases[] = {
      {"data", "data.zarf"},
      {"data.", "data.zarf"},
      {"data.ZARF", "data.ZARF"},
      {"data.zarf_index", "data.zarf_index"},
      {"run.Zarf_Index", "run.Zarf_Index"},
      {"data.txt", "data.txt.zarf"},
      {"run.tdat", "run.tdat.zarf"},
      {"dir.x/data", "dir.x/data.zarf"},
      {"dir.x\\data", "dir.x\\data.zarf"},
      {"/tmp/a.b/c.zarf", "/tmp/a.b/c.zarf"},
      {".zarf", ".zarf"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, zrfNormalizePath(c.in)) << c.in;
}

TEST(CIStringCompare, OrdersWithoutCase) {
  CIStringCompare less;
  // Neither name being less than the other is what makes an ordered container treat them as one
  // key.
  EXPECT_FALSE(less("A.ZARF", "a.zarf"));
  EXPECT_FALSE(less("a.zarf", "A.ZARF"));
  EXPECT_TRUE(less("a", "ab"));
  EXPECT_FALSE(less("ab", "a"));
  EXPECT_TRUE(less("Abc", "abd"));
  EXPECT_FALSE(less("", ""));
}

TEST(FileKey, DiskFilesByInodeMemoryFilesByPath) {
  zrfKeyCompare less;
  // The two numbers decide first, so the differing path "x" does not separate disk1other from
  // disk1. With UINT64_MAX in both numbers, the path decides instead.
  zrfFileKey disk1{1, 10, ""}, disk1other{1, 10, "x"}, disk2{1, 11, ""};
  EXPECT_FALSE(less(disk1, disk1other));
  EXPECT_FALSE(less(disk1other, disk1));
  EXPECT_TRUE(less(disk1, disk2));
  zrfFileKey memA{UINT64_MAX, UINT64_MAX, "a.zarf"}, memB{UINT64_MAX, UINT64_MAX, "b.zarf"};
  EXPECT_TRUE(less(memA, memB));
  EXPECT_FALSE(less(memB, memA));
  EXPECT_TRUE(less(disk2, memA));
}

TEST(HandleRegistry, UnknownHandlesFail) {
  const size_t before = zrfRegistry().Count();
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, zrfCallNoThrow([] { zrfRegistry().Find(987654321); }));
  // A failed lookup must not leave an entry behind.
  EXPECT_EQ(before, zrfRegistry().Count());
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfFileLock_NT(987654321, 0, 1));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, zrfCallNoThrow([] { zrfFileLockGuard g(uint64_t(987654321)); }));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfOpenFilesGetCnt_NT(nullptr));
}

TEST(HandleRegistry, HandlesCountUpAndAreNotReused) {
  zrfFile file;
  zrfHandle a(&file), b(&file);
  const uint64_t ha = zrfRegistry().Add(&a);
  const uint64_t hb = zrfRegistry().Add(&b);
  EXPECT_EQ(ha + 1, hb);
  uint64_t count = 0;
  ASSERT_EQ(0, ZrfOpenFilesGetCnt_NT(&count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(&a, zrfRegistry().Remove(ha));
  ASSERT_EQ(0, ZrfOpenFilesGetCnt_NT(&count));
  EXPECT_EQ(1u, count);
  zrfHandle c(&file);
  const uint64_t hc = zrfRegistry().Add(&c);
  EXPECT_GT(hc, hb);
  zrfRegistry().Remove(hb);
  zrfRegistry().Remove(hc);
}

TEST(FileLock, KindsAndCounts) {
  zrfFile file;
  zrfHandle state(&file);
  const uint64_t h = zrfRegistry().Add(&state);
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileLock_NT(h, 2, 1));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileLock_NT(h, 5, 1));
  ASSERT_EQ(0, ZrfFileLock_NT(h, 3, 1));
  EXPECT_EQ(1u, state.lockBCount);
  ASSERT_EQ(0, ZrfFileLock_NT(h, 3, 0));
  EXPECT_EQ(0u, state.lockBCount);
  // Only the low byte of the take flag counts: 0x100 releases.
  ASSERT_EQ(0, ZrfFileLock_NT(h, 4, 0x01));
  EXPECT_EQ(1u, state.lockCCount);
  ASSERT_EQ(0, ZrfFileLock_NT(h, 4, 0x100));
  EXPECT_EQ(0u, state.lockCCount);
  ASSERT_EQ(0, ZrfFileLock_NT(h, 0, 1));
  ASSERT_EQ(0, ZrfFileLock_NT(h, 1, 0));
  zrfRegistry().Remove(h);
}

// Locks B and C belong to a handle: it takes them again without waiting,
// and another handle of the file waits until the last count is given back.
TEST(FileLock, KindsBAndCAreCountedPerHandle) {
  zrfFile file;
  zrfHandle mine(&file), other(&file);
  const uint64_t h = zrfRegistry().Add(&mine);
  const uint64_t o = zrfRegistry().Add(&other);
  for (const uint32_t kind : {3u, 4u}) {
    SCOPED_TRACE(kind);
    std::promise<int32_t> twice;
    std::thread holder([&] {
      ZrfFileLock_NT(h, kind, 1);
      twice.set_value(ZrfFileLock_NT(h, kind, 1));
    });
    std::future<int32_t> taken = twice.get_future();
    if (taken.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      holder.detach();
      FAIL() << "the holder waits for itself";
    }
    holder.join();
    EXPECT_EQ(0, taken.get());

    std::atomic<bool> otherHas{false};
    std::thread waiter([&] {
      ZrfFileLock_NT(o, kind, 1);
      otherHas = true;
      ZrfFileLock_NT(o, kind, 0);
    });
    ASSERT_EQ(0, ZrfFileLock_NT(h, kind, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHas) << "another handle took a lock still held once";
    ASSERT_EQ(0, ZrfFileLock_NT(h, kind, 0));
    waiter.join();
    EXPECT_TRUE(otherHas);
  }
  zrfRegistry().Remove(h);
  zrfRegistry().Remove(o);
}

TEST(FileLockGuard, PathsShareOneMutexWithoutRegardToCase) {
  auto& manager = zrfFileLockGuard::Manager();
  const size_t before = manager.PathCount();
  {
    zrfFileLockGuard g("/tmp/Registry-Case.ZARF");
    EXPECT_TRUE(g.HoldsLock());
    EXPECT_EQ(before + 1, manager.PathCount());
    // The same path in another letter case finds the same mutex.
    auto* m = manager.Acquire("/tmp/registry-case.zarf");
    EXPECT_EQ(before + 1, manager.PathCount());
    // Balances the Acquire; otherwise the entry would outlive g and the count after the scope
    // would stay one too high.
    manager.Release(m);
  }
  EXPECT_EQ(before, manager.PathCount());
  // Braces are needed here: with parentheses this would declare a function.
  zrfFileLockGuard empty{std::string()};
  EXPECT_FALSE(empty.HoldsLock());
}

TEST(FileLockGuard, GuardTwiceAndBadBindFail) {
  zrfFileLockGuard g("/tmp/registry-twice");
  // A guard covers one path at a time, so a second LockPath fails while the first is held.
  EXPECT_EQ(ZRF_ERR_GENERIC, zrfCallNoThrow([&] { g.LockPath("/tmp/other"); }));
  EXPECT_EQ(ZRF_ERR_GENERIC, zrfCallNoThrow([&] { g.Bind(UINT64_MAX); }));
}

TEST(FileLockGuard, BoundHandleKeepsMutexUntilUnbound) {
  auto& manager = zrfFileLockGuard::Manager();
  const size_t before = manager.PathCount();
  // The test does not add this number to the registry; the guard below finds its mutex through the
  // binding alone.
  const uint64_t handle = 0xABCDEF0000ull;
  {
    zrfFileLockGuard open("/tmp/registry-bind");
    open.Bind(handle);
  }
  // The opening guard is gone, so the binding alone keeps the entry.
  EXPECT_EQ(before + 1, manager.PathCount());
  EXPECT_TRUE(manager.IsBound(handle));
  {
    zrfFileLockGuard close(handle);
    // The guard still uses the mutex while the binding goes, so the count is checked only after
    // the scope ends.
    close.ReleaseBinding(handle);
  }
  EXPECT_FALSE(manager.IsBound(handle));
  EXPECT_EQ(before, manager.PathCount());
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, zrfCallNoThrow([&] { zrfFileLockGuard g(handle); }));
}

// Several threads take guards on a few paths that differ only in case and
// on paths of their own; each shared path's counter must see every increment.
TEST(FileLockGuard, ThreadsSerialiseOnOnePath) {
  const int kThreads = 8;
  const int kRounds = 2000;
  // Plain ints on purpose: only the guards protect them, so a failure to exclude can show up as
  // lost increments.
  int shared[2] = {0, 0};
  std::atomic<int> own{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string sharedPath = (t % 2 == 0) ? "/tmp/Registry-Threads" : "/tmp/registry-THREADS";
      const std::string otherPath = "/tmp/registry-other-" + std::to_string(t % 2);
      const std::string ownPath = "/tmp/registry-own-" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        {
          zrfFileLockGuard g(sharedPath);
          int v = shared[0];
          // Yielding between the read and the write widens the window in which another thread
          // could overwrite an increment.
          std::this_thread::yield();
          shared[0] = v + 1;
        }
        {
          zrfFileLockGuard g(otherPath);
          // Even threads all lock "other-0", odd ones "other-1". Only the even ones share a mutex
          // that protects this counter, giving 4 * 2000 = 8000.
          if (t % 2 == 0) ++shared[1];
        }
        {
          zrfFileLockGuard g(ownPath);
          // Each thread locks a different path here, so the counter must be atomic; relaxed order
          // suffices because the total is read after the joins.
          own.fetch_add(1, std::memory_order_relaxed);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(kThreads * kRounds, shared[0]);
  EXPECT_EQ(kThreads / 2 * kRounds, shared[1]);
  EXPECT_EQ(kThreads * kRounds, own.load());
}
