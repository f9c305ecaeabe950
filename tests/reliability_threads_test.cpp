// Many threads at once: writers and followers on one file through handles
// of their own, threads on files of their own, and the explicit locks taken
// from other threads. Run under ThreadSanitizer by `make tsan`; in every
// build a deadlock ends the program through the watchdog instead of
// hanging the test run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/io_test_support.h"
#include "zarf.h"

namespace {

// Aborts the program when the test has not finished within its bound.
class Watchdog {
 public:
  explicit Watchdog(int seconds) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
        std::fprintf(stderr, "deadlock: %s did not finish within %d s\n",
                     ::testing::UnitTest::GetInstance()->current_test_info()->name(), seconds);
        std::abort();
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

double ValueOf(int channel, uint64_t j) { return channel * 1e6 + static_cast<double>(j); }
std::string ChannelPath(int channel) { return "/'w" + std::to_string(channel) + "'/'c'"; }

// Gives the other threads a moment to run into a lock; the checks after it
// hold whatever the scheduler does, they only get weaker if it is short.
void LetOthersRun() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// Appends `rounds` blocks to the channel through the handle, flushing each
// with a changing mode.
int32_t WriteRounds(uint64_t file, int channel, int rounds, uint64_t block) {
  std::vector<double> values(block);
  uint64_t next = 0;
  for (int r = 0; r < rounds; ++r) {
    uint64_t id = ZRF_OBJ_NONE;
    int32_t rc = ZrfObjCreateOrGetU_NT(ChannelPath(channel).c_str(), file, &id);
    for (uint64_t j = 0; j < block; ++j) values[j] = ValueOf(channel, next + j);
    if (rc == 0) rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, block, values.data(), file, id);
    if (rc == 0) rc = ZrfFileBufFlush_NT(static_cast<uint32_t>(r % 3), file);
    if (rc != 0) return rc;
    next += block;
  }
  return 0;
}

// Reads every value of the channel through the handle; returns how many
// there were, or -1 when a value is not the one written there.
int64_t CheckChannel(uint64_t file, int channel) {
  uint64_t id = ZRF_OBJ_NONE;
  if (ZrfFileBufGetObjIdFromPathU_NT(ChannelPath(channel).c_str(), file, &id) != 0) return -1;
  if (id == ZRF_OBJ_NONE) return 0;
  uint64_t count = ZRF_COUNT_UNLIMITED;
  if (ZrfObjRawGetCnt_NT(&count, 0, 1, file, id) != 0) return -1;
  std::vector<double> values(count);
  if (count != 0 && ZrfObjRawGet_NT(values.data(), 0, &count, file, id, 1) != 0) return -1;
  for (uint64_t j = 0; j < count; ++j) {
    if (values[j] != ValueOf(channel, j)) return -1;
  }
  return static_cast<int64_t>(count);
}

class Threads : public IoTempDirTest {
 protected:
  uint64_t Open(const std::string& path, uint32_t mode) {
    uint64_t file = ZRF_FILE_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), mode, 0, ZRF_FORMAT_VERSION_4713, &file));
    return file;
  }
};

// Writers on handles of their own are serialised by the file's lock; the
// followers, reading through read-only handles while the file grows, only
// ever see whole flushes with the values that were written.
TEST_F(Threads, WritersAndFollowersShareOneFile) {
  const Watchdog watchdog(120);
  constexpr int kWriters = 3, kReaders = 3, kRounds = 60;
  constexpr uint64_t kBlock = 25;
  const std::string path = PathOf("shared.zarf");
  const uint64_t creator = Open(path, ZRF_OPEN_MODE_CREATE);
  std::vector<uint64_t> writers, readers;
  for (int i = 0; i < kWriters; ++i) writers.push_back(Open(path, ZRF_OPEN_MODE_OPEN));
  for (int i = 0; i < kReaders; ++i) readers.push_back(Open(path, ZRF_OPEN_MODE_READ_ONLY));

  std::atomic<int> writing{kWriters};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      if (WriteRounds(writers[w], w, kRounds, kBlock) != 0) ++failures;
      --writing;
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      std::vector<int64_t> seen(kWriters, 0);
      bool last = false;
      while (!last) {
        last = writing.load() == 0;
        uint32_t status = 0;
        if (ZrfFileBufRead_NT(0, &status, readers[r]) != 0) ++failures;
        for (int c = 0; c < kWriters; ++c) {
          const int64_t n = CheckChannel(readers[r], c);
          // A follower never sees a channel shrink or hold other values.
          if (n < seen[c] || n % static_cast<int64_t>(kBlock) != 0) ++failures;
          seen[c] = n;
        }
        uint64_t first = ZRF_OBJ_NONE;
        if (ZrfFileBufGetFirstObjId_NT(&first, readers[r]) != 0) ++failures;
        ZrfFileWaitIOCompleted_NT(readers[r]);
      }
      for (int c = 0; c < kWriters; ++c) {
        if (seen[c] != kRounds * static_cast<int64_t>(kBlock)) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  for (uint64_t h : writers) EXPECT_EQ(0, ZrfFileClose_NT(h));
  for (uint64_t h : readers) EXPECT_EQ(0, ZrfFileClose_NT(h));
  EXPECT_EQ(0, ZrfFileClose_NT(creator));

  const uint64_t check = Open(path, ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, check));
  for (int c = 0; c < kWriters; ++c) EXPECT_EQ(kRounds * static_cast<int64_t>(kBlock), CheckChannel(check, c));
  EXPECT_EQ(0, ZrfFileClose_NT(check));
}

// Files of their own, opened, written, closed and read back by every
// thread at once: the registries and the lock manager are shared.
TEST_F(Threads, ThreadsOnFilesOfTheirOwn) {
  const Watchdog watchdog(120);
  constexpr int kThreads = 8, kRounds = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int again = 0; again < 3; ++again) {
        const std::string path = PathOf("own-" + std::to_string(t) + "-" + std::to_string(again) + ".zarf");
        uint64_t file = ZRF_FILE_NONE;
        if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, 4713, &file) != 0 ||
            WriteRounds(file, t, kRounds, 7) != 0 || ZrfFileClose_NT(file) != 0) {
          ++failures;
          continue;
        }
        uint64_t count = 0;
        if (ZrfOpenFilesGetCnt_NT(&count) != 0) ++failures;
        if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &file) != 0) {
          ++failures;
          continue;
        }
        uint32_t status = 0;
        if (ZrfFileBufRead_NT(0, &status, file) != 0 || CheckChannel(file, t) != kRounds * 7) ++failures;
        if (ZrfFileClose_NT(file) != 0) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  uint64_t open = 1;
  EXPECT_EQ(0, ZrfOpenFilesGetCnt_NT(&open));
  EXPECT_EQ(0u, open);
}

// Threads reading scaled values of different channels through one handle
// at once: each thread scales in a work buffer of its own, and each gets
// its own channel's values, read in pieces larger than the reader's blocks.
TEST_F(Threads, ScaledReadersOfOneHandleEachGetTheirChannel) {
  const Watchdog watchdog(120);
  constexpr int kThreads = 4;
  constexpr uint64_t kValues = 150000, kPiece = 70001;
  const std::string path = PathOf("scaled.zarf");
  std::vector<int16_t> raw(kValues);
  for (uint64_t j = 0; j < kValues; ++j) raw[j] = static_cast<int16_t>(j % 30011 - 15000);
  const uint64_t writer = Open(path, ZRF_OPEN_MODE_CREATE);
  for (int c = 0; c < kThreads; ++c) {
    uint64_t id = ZRF_OBJ_NONE, scale = 0;
    ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(ChannelPath(c).c_str(), writer, &id));
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, writer, id, &scale, c + 1.0, -c * 0.5));
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I16, kValues, raw.data(), writer, id));
  }
  ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, writer));
  ASSERT_EQ(0, ZrfFileClose_NT(writer));

  const uint64_t reader = Open(path, ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, reader));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kThreads; ++c) {
    threads.emplace_back([&, c] {
      uint64_t id = ZRF_OBJ_NONE;
      uint32_t type = 0;
      if (ZrfFileBufGetObjIdFromPathU_NT(ChannelPath(c).c_str(), reader, &id) != 0 ||
          ZrfObjRawGetType_NT(&type, reader, id) != 0 || type != ZRF_TYPE_F64) {
        ++failures;
        return;
      }
      std::vector<double> piece(kPiece);
      for (int again = 0; again < 3; ++again) {
        for (uint64_t first = 0; first < kValues; first += kPiece) {
          uint64_t count = kPiece;
          if (ZrfObjRawGet_NT(piece.data(), first, &count, reader, id, 1) != 0) ++failures;
          for (uint64_t j = 0; j < count; ++j) {
            if (piece[j] != (c + 1.0) * raw[first + j] + -c * 0.5) ++failures;
          }
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, ZrfFileClose_NT(reader));
}

// What the readers of one file check: contiguous doubles, interleaved
// 32-bit integers and strings, written in several segments.
struct ReadCase {
  std::string path;
  enum { Doubles, Interleaved, Strings } kind;
  int channel;
};

constexpr int kReadSegments = 12;
constexpr uint64_t kReadPerSegment = 300;
constexpr uint64_t kReadTotal = kReadSegments * kReadPerSegment;

int32_t IntOf(int channel, uint64_t j) { return channel * 1000000 + static_cast<int32_t>(j); }
std::string StringOf(uint64_t j) { return "s" + std::to_string(j); }

std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  for (int c = 0; c < 3; ++c) cases.push_back({ChannelPath(c), ReadCase::Doubles, c});
  for (int c = 0; c < 2; ++c) {
    cases.push_back({"/'i'/'i" + std::to_string(c) + "'", ReadCase::Interleaved, c});
  }
  cases.push_back({"/'s'/'s'", ReadCase::Strings, 0});
  return cases;
}

// Writes every case's channel, segment by segment: the interleaved
// channels in segments of their own (they cannot join values appended to
// other channels), the others together.
void WriteReadCases(uint64_t file) {
  std::vector<double> values(kReadPerSegment);
  std::vector<int32_t> rows(2 * kReadPerSegment);
  std::vector<std::string> strings(kReadPerSegment);
  std::vector<const char*> pointers(kReadPerSegment);
  for (int s = 0; s < kReadSegments; ++s) {
    const uint64_t base = s * kReadPerSegment;
    for (const ReadCase& c : ReadCases()) {
      uint64_t id = ZRF_OBJ_NONE;
      if (c.kind != ReadCase::Interleaved) continue;
      ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(c.path.c_str(), file, &id));
      ASSERT_EQ(0, ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, kReadPerSegment, 1, file, id));
    }
    for (uint64_t j = 0; j < kReadPerSegment; ++j) {
      rows[2 * j] = IntOf(0, base + j);
      rows[2 * j + 1] = IntOf(1, base + j);
    }
    ASSERT_EQ(0, ZrfSgmtRawSet_NT(ZRF_TYPE_I32, rows.size() * sizeof(int32_t), rows.data(), file, 1));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    for (const ReadCase& c : ReadCases()) {
      uint64_t id = ZRF_OBJ_NONE;
      if (c.kind == ReadCase::Interleaved) continue;
      ASSERT_EQ(0, ZrfObjCreateOrGetU_NT(c.path.c_str(), file, &id));
      if (c.kind == ReadCase::Doubles) {
        for (uint64_t j = 0; j < kReadPerSegment; ++j) values[j] = ValueOf(c.channel, base + j);
        ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_F64, kReadPerSegment, values.data(), file, id));
      } else {
        for (uint64_t j = 0; j < kReadPerSegment; ++j) {
          strings[j] = StringOf(base + j);
          pointers[j] = strings[j].c_str();
        }
        ASSERT_EQ(0, ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, kReadPerSegment, pointers.data(), nullptr, file, id));
      }
    }
    ASSERT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
}

// Reads pieces of the case's channel through the handle, each starting
// elsewhere; returns how many values differed from those written.
int ReadPieces(uint64_t file, const ReadCase& c, int rounds) {
  uint64_t id = ZRF_OBJ_NONE;
  if (ZrfFileBufGetObjIdFromPathU_NT(c.path.c_str(), file, &id) != 0 || id == ZRF_OBJ_NONE) return 1;
  int wrong = 0;
  std::vector<double> doubles(kReadTotal);
  std::vector<int32_t> ints(kReadTotal);
  for (int r = 0; r < rounds; ++r) {
    const uint64_t first = (r * 977u + c.channel * 31u) % kReadTotal;
    const uint64_t want = 1 + (r * 389u) % (kReadTotal - first);
    uint64_t count = want;
    if (c.kind == ReadCase::Strings) {
      char** strings = nullptr;
      if (ZrfObjRawGetStringU_NT(&strings, nullptr, first, &count, file, id, 1) != 0) return wrong + 1;
      for (uint64_t j = 0; j < count; ++j) {
        wrong += strings[j] != StringOf(first + j);
        ZrfMemFree_NT(reinterpret_cast<void**>(&strings[j]));
      }
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    } else {
      void* out = c.kind == ReadCase::Doubles ? static_cast<void*>(doubles.data()) : ints.data();
      if (ZrfObjRawGet_NT(out, first, &count, file, id, 1) != 0) return wrong + 1;
      for (uint64_t j = 0; j < count; ++j) {
        wrong += c.kind == ReadCase::Doubles ? doubles[j] != ValueOf(c.channel, first + j)
                                             : ints[j] != IntOf(c.channel, first + j);
      }
    }
    wrong += count != want;
  }
  return wrong;
}

// Readers of one file share its lock and read the data file at positions
// of their own: through handles of their own and through one handle shared
// by all, while another thread of the process writes segments to the same
// file and a follower takes them in. Every reader gets its own channel's
// values, every time.
TEST_F(Threads, ReadersOfOneFileEachGetTheirValues) {
  const Watchdog watchdog(120);
  constexpr int kRounds = 60, kLiveRounds = 20;
  const std::string path = PathOf("readers.zarf");
  const uint64_t writer = Open(path, ZRF_OPEN_MODE_CREATE);
  ASSERT_NO_FATAL_FAILURE(WriteReadCases(writer));
  const uint64_t shared = Open(path, ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, shared));

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const ReadCase& c : ReadCases()) {
    threads.emplace_back([&, c] { failures += ReadPieces(shared, c, kRounds); });
    threads.emplace_back([&, c] {
      uint64_t own = ZRF_FILE_NONE;
      uint32_t read = 0;
      if (ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, 4713, &own) != 0 ||
          ZrfFileBufRead_NT(0, &read, own) != 0) {
        ++failures;
        return;
      }
      failures += ReadPieces(own, c, kRounds);
      if (ZrfFileClose_NT(own) != 0) ++failures;
    });
  }
  threads.emplace_back([&] {
    if (WriteRounds(writer, 7, kLiveRounds, 10) != 0) ++failures;
  });
  threads.emplace_back([&] {
    for (int r = 0; r < kLiveRounds; ++r) {
      uint32_t read = 0;
      if (ZrfFileBufRead_NT(0, &read, shared) != 0 || CheckChannel(shared, 7) < 0) ++failures;
    }
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, shared));
  EXPECT_EQ(kLiveRounds * 10, CheckChannel(shared, 7));
  EXPECT_EQ(0, ZrfFileClose_NT(shared));
  EXPECT_EQ(0, ZrfFileClose_NT(writer));
}

// The file's I/O lock, taken through ZrfFileLock by one thread, holds off a
// flush and ZrfFileWaitIOCompleted of other threads until it is released.
TEST_F(Threads, ExplicitIoLockHoldsOffOtherThreads) {
  const Watchdog watchdog(60);
  const std::string path = PathOf("locked.zarf");
  const uint64_t writer = Open(path, ZRF_OPEN_MODE_CREATE);
  const uint64_t other = Open(path, ZRF_OPEN_MODE_READ_ONLY);
  ASSERT_EQ(0, WriteRounds(writer, 0, 1, 5));

  ASSERT_EQ(0, ZrfFileLock_NT(other, ZRF_LOCK_KIND_IO, 1));
  std::atomic<bool> flushed{false}, waited{false};
  std::thread flusher([&] {
    if (WriteRounds(writer, 1, 1, 5) == 0) flushed = true;
  });
  std::thread waiter([&] {
    ZrfFileWaitIOCompleted_NT(other);
    waited = true;
  });
  LetOthersRun();
  EXPECT_FALSE(flushed.load()) << "a flush wrote while another thread held the file's I/O lock";
  EXPECT_FALSE(waited.load()) << "ZrfFileWaitIOCompleted returned while the I/O lock was held";
  ASSERT_EQ(0, ZrfFileLock_NT(other, ZRF_LOCK_KIND_IO, 0));
  flusher.join();
  waiter.join();
  EXPECT_TRUE(flushed.load());
  EXPECT_TRUE(waited.load());
  EXPECT_EQ(0, ZrfFileClose_NT(other));
  EXPECT_EQ(0, ZrfFileClose_NT(writer));
}

// Locks B and C are the file's, not the handle's: taken through one handle
// they hold off a thread that asks for them through another.
TEST_F(Threads, LocksBAndCAreSharedByTheFilesHandles) {
  const Watchdog watchdog(60);
  const std::string path = PathOf("bc.zarf");
  const uint64_t first = Open(path, ZRF_OPEN_MODE_CREATE);
  ASSERT_EQ(0, WriteRounds(first, 0, 1, 3));
  const uint64_t second = Open(path, ZRF_OPEN_MODE_READ_ONLY);
  for (uint32_t kind : {ZRF_LOCK_KIND_B, ZRF_LOCK_KIND_C}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(0, ZrfFileLock_NT(first, kind, 1));
    std::atomic<bool> taken{false};
    std::thread taker([&] {
      if (ZrfFileLock_NT(second, kind, 1) == 0) {
        taken = true;
        ZrfFileLock_NT(second, kind, 0);
      }
    });
    LetOthersRun();
    EXPECT_FALSE(taken.load());
    ASSERT_EQ(0, ZrfFileLock_NT(first, kind, 0));
    taker.join();
    EXPECT_TRUE(taken.load());
  }
  EXPECT_EQ(0, ZrfFileClose_NT(second));
  EXPECT_EQ(0, ZrfFileClose_NT(first));
}

}  // namespace
