#pragma once

#include <cstdio>
#include <string>

#include "base/zrfMutex.h"

// The diagnostic log: when switched on by "KX_ZARF_LOG=True" in section
// "ZARF_LOG" of "kxzarf.ini" beside the library, every raised failure
// appends an entry (date, kernel thread id, backtrace) to zarf-<pid>.log in
// the directory named by "KX_ZARF_LOG_PATH", else TMPDIR, else /tmp.
// The configuration is read once, when the logger is constructed; the
// enabled flag and the path never change afterwards, so they are read
// without a lock. Every failure of the log itself is silent.
class zrfLogger {
 public:
  // The library's own logger: looks beside the file that holds the library.
  zrfLogger() noexcept;
  // A logger that looks for the ini file in the directory part of
  // `libraryPath` (up to its last "/" or "\"); without one it stays off.
  explicit zrfLogger(const std::string& libraryPath) noexcept;
  virtual ~zrfLogger();

  zrfLogger(const zrfLogger&) = delete;
  zrfLogger& operator=(const zrfLogger&) = delete;

  bool enabled() const noexcept { return enabled_; }
  // The log file's path; empty while logging is off.
  const std::string& path() const noexcept { return path_; }

  // Appends one entry for the calling thread, under the log mutex. The file
  // is opened and closed around the entry so that it is always complete on
  // disk and may be moved or deleted between entries.
  void writeEntry() noexcept;

  // The path of the file (shared library or program) that holds this code,
  // as the dynamic loader reports it; empty when it cannot tell.
  static std::string libraryPath();

 private:
  void configure(const std::string& libraryPath);
  bool openStream();

  FILE* stream_ = nullptr;
  bool enabled_ = false;
  std::string path_;
};

// Serialises log entries library-wide. Taken last: nothing else is taken
// while it is held.
extern zrfMutex zrfLogMutex;

// Writes a diagnostic entry for a failure that is about to be raised, when
// the diagnostic log is switched on; costs one flag test when it is off.
void zrfLogFailure() noexcept;
