#pragma once

#include <string>

// The tool's side of the library's advisory lock between processes (see
// "Advisory locks between processes" in docs/api.md). While any handle has
// a data file open for writing, the library holds a shared open-file-
// description lock (fcntl F_OFD_SETLK, F_RDLCK, the whole file from byte 0
// with length 0) on a descriptor of its own; its maintenance holds the same
// range exclusive while it rewrites the file. The tool cannot call the
// library's probe, so this mirrors the documented lock: keep the two in
// step.

// Whether a writer that uses this library has the data file open: any
// process's, including this one's, for every user who can read the file.
// False when there is no such file or the file system has no such locks.
bool WriterHoldsFile(const std::string& dataPath);

// Holds the lock of a data file exclusive while it lives, as the library's
// maintenance does while it rewrites a file: a writing open of the library
// then fails with its "in use" code instead of writing to a file that is
// being cut. A file this process may not open for writing is only probed.
class ExclusiveFileLock {
 public:
  explicit ExclusiveFileLock(const std::string& dataPath);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  // Whether another descriptor held the lock (a writer, or maintenance), so
  // that it could not be taken.
  bool Refused() const { return refused_; }

 private:
  int fd_ = -1;
  bool refused_ = false;
};
