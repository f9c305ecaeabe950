#include "io/zrfInMemoryDump.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/zrfThrow.h"
#include "io/zrfFileHandle.h"
#include "io/zrfOsPath.h"

namespace {

bool Exists(const std::string& osPath) {
  struct stat64 status;
  return stat64(osPath.c_str(), &status) == 0;
}

// Removes a half-written target on every way out that did not reach Keep.
class zrfRemoveUnlessKept {
 public:
  explicit zrfRemoveUnlessKept(std::string osPath) : osPath_(std::move(osPath)) {}
  ~zrfRemoveUnlessKept() {
    if (armed_) std::remove(osPath_.c_str());
  }
  zrfRemoveUnlessKept(const zrfRemoveUnlessKept&) = delete;
  zrfRemoveUnlessKept& operator=(const zrfRemoveUnlessKept&) = delete;

  void Arm() { armed_ = true; }
  void Keep() { armed_ = false; }

 private:
  std::string osPath_;
  bool armed_ = false;
};

}  // namespace

void zrfDumpInMemory(const zrfFileInMemory& memory, const std::string& target, bool overwrite,
                     const zrfDumpPatch& patch) {
  if (target.empty() || target == "/") zrfRaise(ZRF_ERR_INVALID_PATH);
  const std::string osTarget = zrfOsPath(target);
  if (!overwrite && Exists(osTarget)) zrfRaise(ZRF_ERR_TARGET_EXISTS);

  // Declared before the handle, so that the handle is closed before the
  // target is removed.
  zrfRemoveUnlessKept cleanup(osTarget);
  zrfFileHandle disk;
  errno = 0;
  if (disk.Open(target, zrfStreamMode::kCreate) == nullptr) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  cleanup.Arm();

  // Only the bytes below the size: blocks hold more after a truncation.
  uint64_t written = 0;
  for (const zrfFileInMemory::Extent& extent : memory.Contents()) {
    errno = 0;
    if (!disk.Write(extent.data, extent.length)) zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
    written += extent.length;
  }
  if (patch.active && patch.position <= written &&
      written - patch.position >= sizeof patch.bytes) {
    errno = 0;
    if (!disk.WriteAt(patch.bytes, patch.position, sizeof patch.bytes)) {
      zrfRaiseErrno(ZRF_ERR_WRITE_FAILED);
    }
  }
  if (!disk.Close()) zrfRaise(ZRF_ERR_CLOSE_FAILED);

  const std::string osIndex = zrfOsPath(target + "_index");
  if (Exists(osIndex) && std::remove(osIndex.c_str()) != 0) zrfRaise(ZRF_ERR_STALE_INDEX);
  cleanup.Keep();
}
