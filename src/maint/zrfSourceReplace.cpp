#include "maint/zrfSourceReplace.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "io/zrfStorage.h"
#include "maint/zrfWorkFile.h"

namespace {

constexpr uint64_t kCopyBlock = 4u << 20;
const char kIndexSuffix[] = "_index";

void CopyBytes(const std::string& from, const std::string& to) {
  auto in = zrfDiskStorage().NewHandle();
  auto out = zrfDiskStorage().NewHandle();
  in->Open(from, zrfStreamMode::kRead);
  out->Open(to, zrfStreamMode::kCreate);
  const uint64_t size = in->Size();
  std::vector<uint8_t> block(kCopyBlock);
  uint64_t copied = 0;
  for (;;) {
    uint64_t got = 0;
    in->Read(block.data(), block.size(), &got);
    if (got == 0) break;
    out->Write(block.data(), got);
    copied += got;
  }
  // The file may have changed size meanwhile: only the count tells.
  if (copied != size) zrfRaise(ZRF_ERR_FILE_ACCESS);
  in->Close();
  out->Close();
}

// Copies `from` over the empty file `to` and forces it to the device.
// Whatever fails, the copy reports ZRF_ERR_FILE_ACCESS.
void CopyFile(const std::string& from, const std::string& to) {
  try {
    CopyBytes(from, to);
  } catch (const zrfException&) {
    zrfRaise(ZRF_ERR_FILE_ACCESS);
  }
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
