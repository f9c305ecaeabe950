#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "cli_args.h"

// The file a maintenance command works on: the path as given, or with
// ".zarf" added when only that exists (as the library's open does).
std::string ResolveDataPath(const std::string& path);

// The work file the library writes the new copy to: --work, or beside the
// file so that it can be renamed into place.
std::string WorkPath(const CliArgs& args, const std::string& path);

// What a rewrite changed, for the one-line summary.
struct FileShape {
  uint64_t size = 0;       // data file
  int64_t indexSize = -1;  // -1 without an index file
  uint64_t segments = 0;
  uint32_t version = 0;
};
FileShape ShapeOf(const std::string& path);
// "153 segments, 1.40 MiB (index 88.0 KiB)"
std::string ShapeText(const FileShape& shape);

// Draws the library's defragmentation progress of a path as a bar on
// stderr from a thread of its own while it lives, when stderr is a
// terminal. Turns the library's progress switch on for its lifetime.
class ProgressBar {
 public:
  explicit ProgressBar(std::string path);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

 private:
  void Watch();

  std::string path_;
  std::atomic<bool> done_{false};
  std::thread watcher_;
};
