#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/zrfAdvisoryLock.h"
#include "io/zrfFileHandle.h"

// What a path names, as the storage sees it.
enum class zrfPathKind {
  kMissing,  // nothing (or nothing that could be examined)
  kRegular,  // a regular file
  kNoData,   // a FIFO, a socket or a directory: none can hold segments
  kOther,    // a device, for one
};

struct zrfPathInfo {
  zrfPathKind kind = zrfPathKind::kMissing;
  uint64_t size = 0;
  // The file's identity: the same two numbers for every name of one file.
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t permissions = 0;
};

// The one door to storage: every question about a path and every change
// to the set of files (remove, rename, create) passes through one of these,
// and the handles that carry the bytes are made by it. An open file keeps
// the storage it was opened with (zrfFile::storage), chosen once from the
// open flags; maintenance and the open procedure use zrfDiskStorage().
//
// Paths are UTF-8. The operations that raise use the thrower with the
// errno translation of the code the caller names; a storage keeps no state
// that changes, so one may be used from any thread.
class zrfStorage {
 public:
  zrfStorage() = default;
  virtual ~zrfStorage();
  zrfStorage(const zrfStorage&) = delete;
  zrfStorage& operator=(const zrfStorage&) = delete;

  // A new, unopened handle of this storage's class, with its type code set.
  virtual std::unique_ptr<zrfFileHandle> NewHandle() const = 0;

  // What `path` names (links followed); when it is kMissing, errno says why.
  virtual zrfPathInfo Examine(const std::string& path) const = 0;
  bool Exists(const std::string& path) const { return Examine(path).kind != zrfPathKind::kMissing; }
  // Whether a file can be opened for reading under `path`, without waiting
  // for the writer of a FIFO.
  virtual bool Readable(const std::string& path) const = 0;

  // Removes the file at `path`; a missing file counts as removed. Raises
  // the errno translation of `code` otherwise.
  virtual void Remove(const std::string& path, int32_t code) const = 0;
  // The same for clean-ups after a failure, which have a failure of their
  // own to report: never raises.
  virtual void Discard(const std::string& path) const noexcept = 0;
  // Moves `from` to `to`, replacing `to`. False when the two lie on
  // different file systems (the caller may copy instead); raises the errno
  // translation of `code` on any other failure.
  virtual bool Rename(const std::string& from, const std::string& to, int32_t code) const = 0;
  // Gives `path` the access bits `permissions`; best effort.
  virtual void SetPermissions(const std::string& path, uint32_t permissions) const noexcept = 0;
  // Creates an empty file named `near` + "." + six random characters, under
  // a name nobody can predict, and returns its path. Raises the errno
  // translation of ZRF_ERR_FILE_ACCESS when it cannot.
  virtual std::string CreateBeside(const std::string& near) const = 0;

  // Takes `lock` shared on the file at `path` for an open that writes
  // (see zrfAdvisoryLock::TryTake); false while maintenance holds it.
  virtual bool LockForWriting(zrfAdvisoryLock& lock, const std::string& path) const = 0;
  // Whether an open that writes holds the lock on the file at `path`.
  virtual bool WriterHolds(const std::string& path) const = 0;
};

// The storage of plain disk files, with default handles.
const zrfStorage& zrfDiskStorage();

// The storage an open with `flags` uses: in memory (ZRF_OPEN_FLAG_IN_MEMORY)
// before a window of a disk file (ZRF_OPEN_FLAG_PARTIAL) before extendable
// disk files (ZRF_OPEN_FLAG_EXTENDABLE) before plain disk files.
// `parameter` names the zrfInMemoryParam of the in-memory and partial
// storage (0: none); the record is copied, its `source` must stay valid
// until the handles made have been opened.
std::unique_ptr<zrfStorage> zrfStorageForOpenFlags(uint32_t flags, uint64_t parameter);
