#include "maint/zrfMaintLoad.h"

#include "format/zrfFormatConstants.h"
#include "loader/zrfLoader.h"
#include "model/zrfFile.h"
#include "io/zrfStorage.h"
#include "zarf_constants.h"

namespace {

const char kIndexSuffix[] = "_index";
// Passed to the loader with every load of a rewrite, with no effect there.
constexpr uint32_t kRewriteFlags = 0x06;

std::unique_ptr<zrfFile> LoadOnce(const zrfMaintLoadRequest& load, bool ignoreIndex) {
  auto file = std::make_unique<zrfFile>();
  // Set before loading: with it the loader neither walks, rebuilds nor
  // deletes the index file of the source.
  file->indexUse.ignoreIndex = ignoreIndex;
  file->piece.carriedIndexes = load.carried;
  if (load.progress) {
    file->piece.addProgress = load.progress;
    file->piece.progressWeight = load.weight;
  }
  zrfLoadRequest request;
  request.path = load.path;
  request.mode = ZRF_OPEN_MODE_READ_ONLY;
  request.flags = load.flags;
  request.requestedVersion = ZRF_FORMAT_VERSION_4713;
  request.numberClashes = load.numberClashes;
  request.handleParameter = load.storage != nullptr ? load.storage->ToParameter() : 0;
  zrfLoad(*file, request);
  return file;
}

}  // namespace

std::unique_ptr<zrfFile> zrfMaintLoad(const zrfMaintLoadRequest& load) {
  std::unique_ptr<zrfFile> file = LoadOnce(load, !load.useIndex);
  if (file->indexUse.indexOutOfStep) {
    file.reset();
    file = LoadOnce(load, true);
  }
  return file;
}

void zrfMaintClose(std::unique_ptr<zrfFile>& file) {
  if (!file) return;
  std::unique_ptr<zrfFile> closing = std::move(file);
  closing->Finish();
}

bool zrfHasUsableIndex(const std::string& path) {
  // An index file too short for one lead-in would be rebuilt, and a
  // rebuild writes beside the source.
  const zrfPathInfo index = zrfDiskStorage().Examine(path + kIndexSuffix);
  return index.kind != zrfPathKind::kMissing && index.size >= LEAD_IN_SIZE;
}

uint32_t zrfMaintBaseFlags(bool indexExists, bool utf8) {
  return kRewriteFlags | (indexExists ? 0 : ZRF_OPEN_FLAG_NO_INDEX_CREATE) | (utf8 ? ZRF_OPEN_FLAG_UTF8 : 0);
}

void zrfRebuildIndexFile(const std::string& path, bool utf8) {
  zrfMaintLoadRequest load;
  load.path = path;
  load.flags = kRewriteFlags | (utf8 ? ZRF_OPEN_FLAG_UTF8 : 0);
  load.useIndex = true;
  std::unique_ptr<zrfFile> file = zrfMaintLoad(load);
  zrfMaintClose(file);
}
