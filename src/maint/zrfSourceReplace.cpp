#include "maint/zrfSourceReplace.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/zrfThrow.h"
#include "io/zrfStorage.h"
#include "maint/zrfWorkFile.h"

namespace {

constexpr uint64_t kCopyBlock = 4u << 20;
const char kIndexSuffix[] = "_index";

void Close(zrfFileHandle& handle) {
  errno = 0;
  if (!handle.Close()) zrfRaise(ZRF_ERR_FILE_ACCESS);
}

// Copies `from` over the empty file `to` and forces it to the device.
void CopyFile(const std::string& from, const std::string& to) {
  auto in = zrfDiskStorage().NewHandle();
  auto out = zrfDiskStorage().NewHandle();
  errno = 0;
  if (in->Open(from, zrfStreamMode::kRead) == nullptr) zrfRaise(ZRF_ERR_FILE_ACCESS);
  if (out->Open(to, zrfStreamMode::kCreate) == nullptr) zrfRaise(ZRF_ERR_FILE_ACCESS);
  const uint64_t size = in->Size();
  std::vector<uint8_t> block(kCopyBlock);
  uint64_t copied = 0;
  for (;;) {
    uint64_t got = 0;
    in->Read(block.data(), block.size(), &got);
    if (got == 0) break;
    if (!out->Write(block.data(), got)) zrfRaise(ZRF_ERR_FILE_ACCESS);
    copied += got;
  }
  // A read error looks like the end of the file: only the count tells.
  if (copied != size) zrfRaise(ZRF_ERR_FILE_ACCESS);
  Close(*in);
  Close(*out);
}

}  // namespace

void zrfReplaceSource(const std::string& target, const std::string& replacement, bool copyAcross) {
  const zrfStorage& disk = zrfDiskStorage();
  // A new file starts private; the rewritten one keeps the old one's access.
  const zrfPathInfo old = disk.Examine(target);
  if (old.kind != zrfPathKind::kMissing) disk.SetPermissions(replacement, old.permissions);

  if (!disk.Rename(replacement, target, ZRF_ERR_FILE_ACCESS)) {
    if (!copyAcross) zrfRaise(ZRF_ERR_FILE_ACCESS);
    zrfWorkFile copy(target);
    CopyFile(replacement, copy.Path());
    const zrfPathInfo now = disk.Examine(target);
    if (now.kind != zrfPathKind::kMissing) disk.SetPermissions(copy.Path(), now.permissions);
    if (!disk.Rename(copy.Path(), target, ZRF_ERR_FILE_ACCESS)) zrfRaise(ZRF_ERR_FILE_ACCESS);
    copy.Release();
    disk.Discard(replacement);
  }

  disk.Remove(target + kIndexSuffix, ZRF_ERR_FILE_ACCESS);
}
