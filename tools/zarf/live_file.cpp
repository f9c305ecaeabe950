// Following a file that another process writes.
#include "live_file.h"

#include <sys/stat.h>

#include <exception>

#include "writer_lock.h"
#include "zarf.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr auto kRetryInterval = std::chrono::milliseconds(1000);
// The rate is taken over the values added in this many seconds.
constexpr double kRateWindowSeconds = 5;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The path as the library opens it: as given, or with the default extension
// when only that exists.
std::string DataPath(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && stat((path + ".zarf").c_str(), &info) == 0) return path + ".zarf";
  return path;
}

uint64_t TotalValues(const ReadOnlyFile& file) {
  uint64_t total = 0;
  for (uint64_t object : file.Objects()) {
    if (file.Level(object) == ZRF_OBJ_LEVEL_CHANNEL) total += file.ValueCount(object);
  }
  return total;
}

}  // namespace

LiveFile::LiveFile(const std::string& path) : path_(DataPath(path)) {
  Poll();
  watcher_ = std::thread([this] { Watch(); });
}

LiveFile::~LiveFile() {
  Stop();
  watcher_.join();
}

void LiveFile::Stop() {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    stopping_ = true;
  }
  changed_.notify_all();
}

LiveState LiveFile::State() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  LiveState state = state_;
  // The newest count holds until now: with nothing added the rate falls.
  const double now = SteadySeconds();
  if (!samples_.empty() && now - samples_.front().seconds > 0) {
    const double added = static_cast<double>(samples_.back().values) - static_cast<double>(samples_.front().values);
    state.rate = added > 0 ? added / (now - samples_.front().seconds) : 0;
  }
  return state;
}

bool LiveFile::Use(const std::function<void(const ReadOnlyFile&)>& use) {
  std::lock_guard<std::mutex> lock(fileMutex_);
  if (!file_) return false;
  use(*file_);
  return true;
}

uint64_t LiveFile::WaitForChange(uint64_t since, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(stateMutex_);
  changed_.wait_for(lock, timeout, [&] { return stopping_ || state_.generation > since; });
  return state_.generation;
}

void LiveFile::Watch() {
  std::unique_lock<std::mutex> lock(stateMutex_);
  while (!changed_.wait_for(lock, kPollInterval, [this] { return stopping_; })) {
    lock.unlock();
    Poll();
    lock.lock();
  }
}

void LiveFile::Publish(const std::function<void(LiveState&)>& change) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    change(state_);
    ++state_.generation;
  }
  changed_.notify_all();
}

void LiveFile::Poll() {
  const auto now = std::chrono::steady_clock::now();
  // Asking for the writer's lock costs a few system calls: every poll does.
  const bool writing = WriterHoldsFile(path_);
  if (writing != State().writing || State().generation == 0) {
    Publish([&](LiveState& state) { state.writing = writing; });
  }

  struct stat info {};
  DiskState disk;
  if (stat(path_.c_str(), &info) == 0) {
    disk.exists = true;
    disk.device = info.st_dev;
    disk.inode = info.st_ino;
    disk.size = static_cast<uint64_t>(info.st_size);
    disk.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  const DiskState& was = opened_;
  if (!disk.exists) {
    if (!was.exists && State().generation > 0) return;
    const bool deleted = was.exists;
    {
      std::lock_guard<std::mutex> lock(fileMutex_);
      file_.reset();
      opened_ = disk;
    }
    Publish([&](LiveState& state) {
      state.open = false;
      state.problem = "the file does not exist";
      if (deleted) state.notice = "the file was deleted";
    });
    return;
  }
  const bool same = was.exists && disk.device == was.device && disk.inode == was.inode && disk.size == was.size &&
                    disk.modifiedNs == was.modifiedNs;
  // An open that failed is tried again now and then: it may have met the
  // writer half way through a segment.
  if (same && (State().open || now < retryAt_)) return;
  std::string notice;
  if (was.exists && (disk.device != was.device || disk.inode != was.inode)) {
    notice = "the file was replaced";
  } else if (was.exists && disk.size < was.size) {
    notice = "the file was truncated";
  }
  Reopen(disk, notice);
}

void LiveFile::Reopen(const DiskState& disk, const std::string& notice) {
  bool open = false;
  std::string problem;
  uint64_t values = 0;
  {
    std::lock_guard<std::mutex> lock(fileMutex_);
    // A second handle in this process would share the loaded file and not
    // see the new segments: the old one goes first.
    file_.reset();
    opened_ = disk;
    try {
      file_ = std::make_unique<ReadOnlyFile>(path_);
      values = TotalValues(*file_);
      open = true;
    } catch (const std::exception& error) {
      file_.reset();
      problem = error.what();
      retryAt_ = std::chrono::steady_clock::now() + kRetryInterval;
    }
  }
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    const double now = SteadySeconds();
    if (!notice.empty() || !open) samples_.clear();
    if (open) samples_.push_back({now, values});
    while (samples_.size() > 1 && now - samples_.front().seconds > kRateWindowSeconds) samples_.pop_front();
  }
  Publish([&](LiveState& state) {
    state.open = open;
    state.problem = problem;
    state.size = disk.size;
    state.modified = static_cast<double>(disk.modifiedNs) / 1e9;
    if (!notice.empty()) state.notice = notice;
  });
}
