#include "maint/zrfSourceReplace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/zrfThrow.h"
#include "io/zrfFileHandleFactory.h"
#include "io/zrfOsPath.h"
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
  auto in = zrfFileHandleFactory::Create(false, false, false, 0);
  auto out = zrfFileHandleFactory::Create(false, false, false, 0);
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

bool Rename(const std::string& from, const std::string& to) {
  errno = 0;
  return std::rename(zrfOsPath(from).c_str(), zrfOsPath(to).c_str()) == 0;
}

}  // namespace

void zrfReplaceSource(const std::string& target, const std::string& replacement, bool copyAcross) {
  const std::string osTarget = zrfOsPath(target);
  struct stat64 status;
  if (stat64(osTarget.c_str(), &status) == 0) {
    // A new file starts private; the rewritten one keeps the old one's access.
    chmod(zrfOsPath(replacement).c_str(), status.st_mode & 07777);
  }

  if (!Rename(replacement, target)) {
    if (errno != EXDEV || !copyAcross) zrfRaise(ZRF_ERR_FILE_ACCESS);
    zrfWorkFile copy(target);
    CopyFile(replacement, copy.Path());
    if (stat64(osTarget.c_str(), &status) == 0) chmod(zrfOsPath(copy.Path()).c_str(), status.st_mode & 07777);
    if (!Rename(copy.Path(), target)) zrfRaise(ZRF_ERR_FILE_ACCESS);
    copy.Release();
    std::remove(zrfOsPath(replacement).c_str());
  }

  errno = 0;
  if (std::remove(zrfOsPath(target + kIndexSuffix).c_str()) != 0 && errno != ENOENT) {
    zrfRaise(ZRF_ERR_FILE_ACCESS);
  }
}
