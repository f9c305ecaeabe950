#include "api/zrfOpenProcedure.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "registry/zrfFileKeyOf.h"
#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "loader/zrfLoader.h"
#include "loader/zrfWalkState.h"
#include "api/zrfRecentLoad.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "io/zrfStorage.h"
#include "registry/zrfFileMap.h"
#include "registry/zrfHandleRegistry.h"
#include "registry/zrfPathNormalize.h"

namespace {

constexpr uint32_t kModeCreate = ZRF_OPEN_MODE_CREATE;
constexpr uint32_t kModeCreateNew = ZRF_OPEN_MODE_CREATE_NEW;
constexpr uint32_t kModeReadOnly = ZRF_OPEN_MODE_READ_ONLY;

// Creating opens add the default extension unless asked not to; the other
// opens keep the name of an existing file that can be read, whatever its
// extension. Only creating opens hold files in memory, so the other opens
// look on disk.
std::string FilePath(const std::string& given, uint32_t mode, uint32_t flags) {
  if (mode == kModeCreate || mode == kModeCreateNew) {
    return (flags & ZRF_OPEN_FLAG_NO_DEFAULT_EXT) != 0 ? given : zrfNormalizePath(given);
  }
  return zrfDiskStorage().Readable(given) ? given : zrfNormalizePath(given);
}

// A handle that writes joins a file that was opened read-only.
void ReopenForWriting(zrfFile& file) {
  file.HoldWriterLock();
  zrfMutexLock io(file.lockA);
  file.io.dataHandle->Open(file.io.dataPath, zrfStreamMode::kReadWrite);
  if (file.indexUse.useIndex && file.io.indexHandle) file.io.indexHandle->Open(file.io.indexPath, zrfStreamMode::kReadWrite);
  file.io.streamMode = zrfStreamMode::kReadWrite;
}

// The checks and changes of a second open of a file that is open already.
void JoinOpenFile(zrfFile& file, const zrfOpenRequest& request) {
  const uint32_t flags = request.flags;
  if ((flags & ZRF_OPEN_FLAG_EXCLUSIVE) != 0) zrfRaise(ZRF_ERR_FILE_IN_USE);
  if (request.mode == kModeCreate || request.mode == kModeCreateNew) zrfRaise(ZRF_ERR_FILE_IN_USE);
  if (((flags & ZRF_OPEN_FLAG_EXTENDABLE) != 0) != file.io.extendable) {
    zrfRaise(ZRF_ERR_STORAGE_MISMATCH);
  }
  const bool advanced = (flags & ZRF_OPEN_FLAG_ADVANCED) != 0;
  if (advanced && file.access.hasAdvancedHandle) zrfRaise(ZRF_ERR_ADVANCED_HANDLE);
  if (request.mode != kModeReadOnly && file.io.streamMode == zrfStreamMode::kRead) ReopenForWriting(file);
  if (advanced) file.access.hasAdvancedHandle = true;
  file.format.requestedVersion = request.version;
  if (request.outStatus != nullptr) {
    *request.outStatus = file.indexUse.ignoreIndex ? ZRF_OPEN_STATUS_INDEX_IGNORED : 0;
  }
}

std::unique_ptr<zrfFile> NewFile(const zrfOpenRequest& request, bool ignoreIndex) {
  auto file = std::make_unique<zrfFile>();
  file->indexUse.ignoreIndex = ignoreIndex;
  if (request.outStatus != nullptr) {
    file->defrag.checkEnabled = true;
    file->defrag.sizeThreshold = request.sizeThreshold;
    file->defrag.segmentThreshold = request.countThreshold == 0 ? 100 : request.countThreshold;
    const double fraction = request.fraction;
    file->defrag.ratioThreshold =
        std::isnan(fraction) || fraction < 0.0 || fraction > 1.0 ? 0.5 : fraction;
  }
  return file;
}

// Loads the file; a follower's open first tries the load kept from its
// last open (zrfRecentLoads) of the file `key` names (null: the path names
// none), setting `resumed` when that was walked on, and keeps the walk
// state of its own load in `walk` (left null otherwise).
std::unique_ptr<zrfFile> LoadFile(const std::string& path, const zrfOpenRequest& request, const zrfFileKey* key,
                                  std::unique_ptr<zrfWalkState>& walk, bool& resumed) {
  const bool follows = zrfRecentLoads::Follows(request);
  if (!follows) zrfRecentLoad().Forget(path);
  resumed = false;
  if (follows && key != nullptr) {
    try {
      std::unique_ptr<zrfFile> kept = zrfRecentLoad().Resume(path, *key, request.flags, walk);
      if (kept) {
        kept->format.requestedVersion = request.version;
        resumed = true;
        return kept;
      }
    } catch (const zrfException&) {
      // The load from the start below decides what the open gives.
      walk.reset();
    }
  }
  zrfLoadRequest load;
  load.path = path;
  load.mode = request.mode;
  load.flags = request.flags;
  load.requestedVersion = request.version;
  load.handleParameter = request.handleParameter;

  if (follows) walk = std::make_unique<zrfWalkState>();
  load.keepWalk = walk.get();
  std::unique_ptr<zrfFile> file = NewFile(request, false);
  zrfLoad(*file, load);
  if (file->indexUse.indexOutOfStep) {
    file.reset();
    file = NewFile(request, true);
    zrfLoad(*file, load);
  }
  // Only a follower's load is worth keeping: one of a file no writer holds
  // is not reopened to see it grow.
  if (!file->access.growing) walk.reset();
  if (request.outStatus != nullptr) {
    *request.outStatus = (file->indexUse.ignoreIndex ? ZRF_OPEN_STATUS_INDEX_IGNORED : 0) |
                         (file->defrag.decided && file->defrag.needed ? ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED : 0);
  }
  return file;
}

}  // namespace

uint64_t zrfOpenProcedure(const zrfOpenRequest& request) {
  if (request.path == nullptr || request.path[0] == '\0' || std::string(request.path) == "/") {
    zrfRaise(ZRF_ERR_INVALID_PATH);
  }
  if (request.outFile == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *request.outFile = ZRF_FILE_NONE;
  // Checked here as well as by the loader: a file that is open already is
  // not loaded again.
  if (request.mode > kModeReadOnly) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);

  const std::string path = FilePath(request.path, request.mode, request.flags);
  zrfFileKey key;
  zrfFile* file = nullptr;
  const bool found = zrfFileKeyOf(path, request.flags, &key);
  if (found) file = zrfFiles().Find(key);

  std::unique_ptr<zrfFile> loaded;
  std::unique_ptr<zrfWalkState> walk;
  bool resumed = false;
  if (file != nullptr) {
    JoinOpenFile(*file, request);
  } else {
    loaded = LoadFile(path, request, found ? &key : nullptr, walk, resumed);
    file = loaded.get();
    if ((request.flags & ZRF_OPEN_FLAG_ADVANCED) != 0) file->access.hasAdvancedHandle = true;
  }

  auto state = std::make_unique<zrfHandle>(file);
  state->advanced = (request.flags & ZRF_OPEN_FLAG_ADVANCED) != 0;
  if (state->advanced) file->access.advancedOpened = true;
  if (request.mode == kModeReadOnly) state->readOnly = true;
  file->handles.push_back(state.get());

  bool entered = false;
  try {
    if (loaded) {
      // A load from the start may have created the file or found another
      // one at the path; a resumed load is of the file `key` names.
      if (!resumed && !zrfFileKeyOf(path, request.flags, &key)) zrfRaiseErrno(ZRF_ERR_NOT_FOUND);
      if (zrfFiles().Find(key) == nullptr) {
        zrfFiles().Insert(key, file);
        entered = true;
      }
    }
    const uint64_t handle = zrfRegistry().Add(state.get());
    state.release();
    loaded.release();
    if (walk && entered) zrfRecentLoad().Track(file, key, std::move(walk));
    *request.outFile = handle;
    return handle;
  } catch (...) {
    if (entered) zrfFiles().Erase(file);
    file->handles.pop_back();
    throw;
  }
}
