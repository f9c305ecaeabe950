#pragma once

#include <string>

// An advisory lock on a disk file, held through a descriptor of its own.
// It is an open-file-description lock: two descriptors conflict whether
// they belong to one process or to two, and the lock goes when the
// descriptor closes (with the process that held it, too). Writers hold it
// shared, maintenance that replaces a file holds it exclusive, and a reader
// only asks whether a writer holds it, taking nothing, so that readers never
// hold up writers. Nothing waits: a lock held elsewhere is reported at once.
// Advisory locks bind only the processes that take them, that is, those
// using this library.
class zrfAdvisoryLock {
 public:
  enum class Kind { Shared, Exclusive };

  zrfAdvisoryLock() = default;
  ~zrfAdvisoryLock() { Release(); }
  zrfAdvisoryLock(const zrfAdvisoryLock&) = delete;
  zrfAdvisoryLock& operator=(const zrfAdvisoryLock&) = delete;

  // Takes the lock on the file at `path` (UTF-8), releasing one held
  // before. False when another descriptor holds a lock that conflicts. A
  // file that cannot be opened for locking (missing, not readable) takes no
  // lock and gives true; so does an exclusive lock on a file this process
  // may not write, after it found no writer's lock on it.
  bool TryTake(const std::string& path, Kind kind);
  void Release();
  bool Held() const { return fd_ >= 0; }

  // Whether any descriptor, in this process or another, holds the lock on
  // the file at `path` shared: a handle is writing it (maintenance, which
  // holds it exclusive, does not count). Asks without taking anything; false
  // when the file cannot be opened.
  static bool WriterHolds(const std::string& path);
  // The same asked through `fd`, a descriptor of the file open already
  // (one that holds no lock of its own): no open and close of another.
  static bool WriterHoldsOpen(int fd);

 private:
  int fd_ = -1;
};
