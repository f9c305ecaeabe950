/*
 * Picks the place where files live from the open flags and answers path questions for it.
 * zrfStorageForOpenFlags copies the caller's record into the in-memory or partial storage, whose
 * NewHandle later passes the address of that copy to the factory. The disk storages turn UTF-8
 * paths into the system's names with zrfOsPath just before a system call, while the memory storage
 * ignores the paths it is given.
 */
#include "io/zrfStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/zrfThrow.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfInMemoryParam.h"
#include "io/zrfOsPath.h"
#include "zarf_constants.h"

namespace {

// mkstemp requires the name to end in six X characters. The length leaves out the terminating
// zero: 8 bytes less 1 is 7.
const char kUniqueSuffix[] = ".XXXXXX";
constexpr size_t kUniqueSuffixLength = sizeof kUniqueSuffix - 1;
// Drops the file type from st_mode: a regular file's 0100644 becomes 0644. The set-user-ID,
// set-group-ID and sticky bits stay.
constexpr uint32_t kPermissionBits = 07777;

zrfPathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return zrfPathKind::kRegular;
  if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISDIR(mode)) return zrfPathKind::kNoData;
  return zrfPathKind::kOther;
}

// Plain disk files; extendable ones when asked for.
class zrfDisk : public zrfStorage {
 public:
  explicit zrfDisk(bool extendable) : extendable_(extendable) {}

  std::unique_ptr<zrfFileHandle> NewHandle() const override {
    return zrfFileHandleFactory::Create(extendable_, false, false, 0);
  }

  zrfPathInfo Examine(const std::string& path) const override {
    zrfPathInfo info;
    struct stat64 status {};
    errno = 0;
    // Whatever makes stat64 fail, the untouched default record goes back as kMissing, so Exists
    // also says no for a path that may not be examined.
    if (stat64(zrfOsPath(path).c_str(), &status) != 0) return info;
    info.kind = KindOf(status.st_mode);
    info.size = static_cast<uint64_t>(status.st_size);
    info.device = static_cast<uint64_t>(status.st_dev);
    info.inode = static_cast<uint64_t>(status.st_ino);
    info.permissions = static_cast<uint32_t>(status.st_mode) & kPermissionBits;
    return info;
  }

  bool Readable(const std::string& path) const override {
    // O_NONBLOCK lets the open of a FIFO return without a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int probe = open64(zrfOsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return false;
    if (close(probe) != 0) zrfRaise(ZRF_ERR_CLOSE_FAILED);
    return true;
  }

  void Remove(const std::string& path, int32_t code) const override {
    errno = 0;
    if (std::remove(zrfOsPath(path).c_str()) != 0 && errno != ENOENT) zrfRaiseErrno(code);
  }

  void Discard(const std::string& path) const noexcept override {
    // Clean-up runs while another failure is being reported, so the errno of that failure must
    // survive the removal.
    const int saved = errno;
    std::remove(zrfOsPath(path).c_str());
    errno = saved;
  }

  bool Rename(const std::string& from, const std::string& to, int32_t code) const override {
    errno = 0;
    if (std::rename(zrfOsPath(from).c_str(), zrfOsPath(to).c_str()) == 0) return true;
    if (errno == EXDEV) return false;
    zrfRaiseErrno(code);
  }

  void SetPermissions(const std::string& path, uint32_t permissions) const noexcept override {
    chmod(zrfOsPath(path).c_str(), permissions & kPermissionBits);
  }

  std::string CreateBeside(const std::string& near) const override {
    const std::string pattern = zrfOsPath(near) + kUniqueSuffix;
    // mkstemp writes the chosen characters into its argument, which therefore has to be a
    // modifiable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    errno = 0;
    const int fd = mkstemp(name.data());
    if (fd < 0) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
    close(fd);
    // The random part is plain ASCII, the same in both encodings.
    const std::string made(name.data());
    // The name made is in the system's encoding, but callers expect UTF-8, so only its last 7
    // characters are used: for near "a.zrf" and a created "a.zrf.k3Qz9b", ".k3Qz9b" is put after
    // near.
    return near + made.substr(made.size() - kUniqueSuffixLength);
  }

  bool LockForWriting(zrfAdvisoryLock& lock, const std::string& path) const override {
    return lock.TryTake(path, zrfAdvisoryLock::Kind::Shared);
  }

  bool WriterHolds(const std::string& path) const override {
    return zrfAdvisoryLock::WriterHolds(path);
  }

 private:
  bool extendable_;
};

// A byte window of a disk file shown as the whole file; the rest is the
// disk's.
class zrfPartial : public zrfDisk {
 public:
  explicit zrfPartial(const zrfInMemoryParam& window) : zrfDisk(false), window_(window) {}

  std::unique_ptr<zrfFileHandle> NewHandle() const override {
    // The parameter is the address of the member itself, so it is good only while this storage
    // lives.
    return zrfFileHandleFactory::Create(false, false, true, window_.ToParameter());
  }

 private:
  zrfInMemoryParam window_;
};

// Files held in memory. No path names anything here: nothing exists, there
// is nothing to remove and no lock to take, since no other process can
// see the file.
class zrfMemory : public zrfStorage {
 public:
  zrfMemory(const zrfInMemoryParam& source, bool piece) : source_(source), piece_(piece) {}

  std::unique_ptr<zrfFileHandle> NewHandle() const override {
    return zrfFileHandleFactory::Create(false, true, piece_, source_.ToParameter());
  }

  zrfPathInfo Examine(const std::string&) const override {
    // Callers of Examine may read errno to learn why a path is kMissing, so it is set here without
    // any system call.
    errno = ENOENT;
    return zrfPathInfo();
  }
  bool Readable(const std::string&) const override { return false; }
  void Remove(const std::string&, int32_t) const override {}
  void Discard(const std::string&) const noexcept override {}
  // Raises instead of returning false, because false tells the caller that copying the file may
  // work.
  bool Rename(const std::string&, const std::string&, int32_t code) const override {
    errno = ENOENT;
    zrfRaiseErrno(code);
  }
  void SetPermissions(const std::string&, uint32_t) const noexcept override {}
  std::string CreateBeside(const std::string&) const override {
    errno = ENOTSUP;
    zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  }
  bool LockForWriting(zrfAdvisoryLock&, const std::string&) const override { return true; }
  bool WriterHolds(const std::string&) const override { return false; }

 private:
  zrfInMemoryParam source_;
  bool piece_;
};

// Parameter 0 gives the default record: no source, and a window over the whole file.
zrfInMemoryParam RecordOf(uint64_t parameter) {
  const zrfInMemoryParam* record = zrfInMemoryParam::FromParameter(parameter);
  return record != nullptr ? *record : zrfInMemoryParam();
}

}  // namespace

zrfStorage::~zrfStorage() = default;

const zrfStorage& zrfDiskStorage() {
  // Built on the first call and shared by all callers, which is possible because the storage has
  // no state that changes.
  static const zrfDisk disk(false);
  return disk;
}

std::unique_ptr<zrfStorage> zrfStorageForOpenFlags(uint32_t flags, uint64_t parameter) {
  const bool partial = (flags & ZRF_OPEN_FLAG_PARTIAL) != 0;
  if ((flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0) {
    // With partial asked for as well the file is a piece of a larger one,
    // which the loader cuts where its bytes end.
    return std::make_unique<zrfMemory>(RecordOf(parameter), partial);
  }
  // Extendable is ignored once in memory or partial is set: partial with extendable gives a
  // zrfPartial, whose handles are requested as not extendable.
  if (partial) return std::make_unique<zrfPartial>(RecordOf(parameter));
  return std::make_unique<zrfDisk>((flags & ZRF_OPEN_FLAG_EXTENDABLE) != 0);
}
