#include "io/zrfInMemoryDump.h"

#include <cerrno>
#include <utility>

#include "base/zrfThrow.h"
#include "io/zrfFileHandle.h"
#include "io/zrfStorage.h"

namespace {

// Removes a half-written target on every way out that did not reach Keep.
class zrfRemoveUnlessKept {
 public:
  explicit zrfRemoveUnlessKept(std::string path) : path_(std::move(path)) {}
  ~zrfRemoveUnlessKept() {
    if (armed_) zrfDiskStorage().Discard(path_);
  }
  zrfRemoveUnlessKept(const zrfRemoveUnlessKept&) = delete;
  zrfRemoveUnlessKept& operator=(const zrfRemoveUnlessKept&) = delete;

  void Arm() { armed_ = true; }
  void Keep() { armed_ = false; }

 private:
  std::string path_;
  bool armed_ = false;
};

}  // namespace

void zrfDumpInMemory(const zrfFileInMemory& memory, const std::string& target, bool overwrite,
                     const zrfDumpPatch& patch) {
  if (target.empty() || target == "/") zrfRaise(ZRF_ERR_INVALID_PATH);
  const zrfStorage& disk = zrfDiskStorage();
  if (!overwrite && disk.Exists(target)) zrfRaise(ZRF_ERR_TARGET_EXISTS);

  // Declared before the handle, so that the handle is closed before the
  // target is removed.
  zrfRemoveUnlessKept cleanup(target);
  zrfFileHandle out;
  out.Open(target, zrfStreamMode::kCreate);
  cleanup.Arm();

  // Only the bytes below the size: blocks hold more after a truncation.
  uint64_t written = 0;
  for (const zrfFileInMemory::Extent& extent : memory.Contents()) {
    out.Write(extent.data, extent.length);
    written += extent.length;
  }
  if (patch.active && patch.position <= written &&
      written - patch.position >= sizeof patch.bytes) {
    out.WriteAt(patch.bytes, patch.position, sizeof patch.bytes);
  }
  out.Close();

  disk.Remove(target + "_index", ZRF_ERR_STALE_INDEX);
  cleanup.Keep();
}
