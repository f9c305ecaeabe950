#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "read_only_file.h"

// What the view knows about the file it follows.
struct LiveState {
  bool open = false;        // the file is open and its objects can be read
  bool writing = false;     // a writer holds the library's lock on it (has it open)
  uint64_t generation = 0;  // counts the changes seen, from 1 on
  uint64_t size = 0;        // bytes of the data file when it was last opened
  double modified = 0;      // the data file's last change, in seconds since 1970
  double rate = 0;          // values added per second over the last seconds
  std::string problem;      // why the file is not open
  std::string notice;       // the last thing that happened to the file under the view
};

// A file that another process may be writing, followed from outside: a
// thread looks at it on disk every few milliseconds and opens it again
// (read-only, never creating an index file) whenever it changed, since a
// handle of this process sees only the segments that were there at its
// open. It survives the file being truncated, replaced or deleted and says
// so in its state.
class LiveFile {
 public:
  explicit LiveFile(const std::string& path);
  ~LiveFile();
  LiveFile(const LiveFile&) = delete;
  LiveFile& operator=(const LiveFile&) = delete;

  const std::string& Path() const { return path_; }
  LiveState State() const;

  // Calls `use` with the open file, with no other caller using it at the
  // same time; false, without calling it, while no file is open.
  bool Use(const std::function<void(const ReadOnlyFile&)>& use);

  // Waits until the generation passes `since`, at most `timeout`; returns
  // the generation then.
  uint64_t WaitForChange(uint64_t since, std::chrono::milliseconds timeout);

  // Stops following the file and ends every wait at once.
  void Stop();

 private:
  // What identifies the bytes on disk that were opened.
  struct DiskState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
  };
  struct Sample {
    double seconds;
    uint64_t values;
  };

  void Watch();
  void Poll();
  void Reopen(const DiskState& disk, const std::string& notice);
  void Publish(const std::function<void(LiveState&)>& change);

  std::string path_;
  std::mutex fileMutex_;  // the library's handle: reopening and every use
  std::unique_ptr<ReadOnlyFile> file_;
  DiskState opened_;

  mutable std::mutex stateMutex_;
  std::condition_variable changed_;
  LiveState state_;
  std::deque<Sample> samples_;
  std::chrono::steady_clock::time_point retryAt_{};
  bool stopping_ = false;
  std::thread watcher_;
};
