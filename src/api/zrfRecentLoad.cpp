/*
 * Keeps the model of a file past its last close, so that a later plain read-only open can walk on
 * from it. Track holds the walk state in open_ while handles are open, Untrack takes it out at the
 * last close, and Closed moves file and walk state to kept_ or lets them go. Resume takes a load
 * out of kept_ again. One mutex guards both containers and the counter, but is not held while a
 * load is walked on.
 */
#include "api/zrfRecentLoad.h"

#include "api/zrfOpenProcedure.h"
#include "loader/zrfLoader.h"
#include "loader/zrfWalkState.h"
#include "model/zrfFile.h"

namespace {

// Open flags that choose other storage or another kind of handle.
constexpr uint32_t kOtherStorage = ZRF_OPEN_FLAG_ADVANCED | ZRF_OPEN_FLAG_EXTENDABLE | ZRF_OPEN_FLAG_IN_MEMORY |
                                   ZRF_OPEN_FLAG_PARTIAL | ZRF_OPEN_FLAG_EXCLUSIVE;

// Equality comes from the ordering alone: neither key sorts before the other.
bool SameKey(const zrfFileKey& a, const zrfFileKey& b) {
  const zrfKeyCompare less;
  return !less(a, b) && !less(b, a);
}

}  // namespace

// Defined here because destroying the walk states needs the complete zrfWalkState, which the
// header only declares.
zrfRecentLoads::~zrfRecentLoads() = default;

bool zrfRecentLoads::Follows(const zrfOpenRequest& request) {
  return request.mode == ZRF_OPEN_MODE_READ_ONLY && (request.flags & kOtherStorage) == 0 &&
         request.outStatus == nullptr && request.handleParameter == 0;
}

std::unique_ptr<zrfFile> zrfRecentLoads::Resume(const std::string& path, const zrfFileKey& key, uint32_t flags,
                                                std::unique_ptr<zrfWalkState>& walk) {
  std::unique_ptr<zrfKept> kept;
  {
    zrfMutexLock lock(mutex_);
    kept = TakeKept(path);
  }
  // Whatever happens now, the load is not kept again unless this open's is.
  if (!kept || !SameKey(kept->load.key, key) || kept->file->io.openFlags != flags) return nullptr;
  // Needs no mutex: the load is already out of the list and owned by this call, so a failure or
  // exception destroys it.
  if (!zrfLoadOn(*kept->file, *kept->load.walk)) return nullptr;
  walk = std::move(kept->load.walk);
  {
    zrfMutexLock lock(mutex_);
    ++resumed_;
  }
  return std::move(kept->file);
}

void zrfRecentLoads::Forget(const std::string& path) {
  std::unique_ptr<zrfKept> dropped;  // destroyed after the lock is given back
  zrfMutexLock lock(mutex_);
  dropped = TakeKept(path);
}

void zrfRecentLoads::Track(zrfFile* file, const zrfFileKey& key, std::unique_ptr<zrfWalkState> walk) {
  zrfMutexLock lock(mutex_);
  open_[file] = zrfTracked{key, std::move(walk)};
}

std::unique_ptr<zrfRecentLoads::zrfTracked> zrfRecentLoads::Untrack(zrfFile* file) {
  zrfMutexLock lock(mutex_);
  auto it = open_.find(file);
  if (it == open_.end()) return nullptr;
  // Moved out before the erase, which destroys the map's element.
  auto load = std::make_unique<zrfTracked>(std::move(it->second));
  open_.erase(it);
  return load;
}

void zrfRecentLoads::Closed(std::unique_ptr<zrfFile> file, std::unique_ptr<zrfTracked> load) {
  if (!load || !MayKeep(*file, *load->walk)) return;
  auto kept = std::make_unique<zrfKept>();
  kept->file = std::move(file);
  kept->load = std::move(*load);
  std::unique_ptr<zrfKept> dropped;  // destroyed after the lock is given back
  zrfMutexLock lock(mutex_);
  dropped = TakeKept(kept->file->io.dataPath);
  // Replacing a load of the same path already frees a place, so the oldest goes only when none was
  // found: with four kept, a fifth path drops the back one and the size stays four.
  if (!dropped && kept_.size() >= kKept) {
    dropped = std::move(kept_.back());
    kept_.pop_back();
  }
  kept_.push_front(std::move(kept));
}

uint64_t zrfRecentLoads::Resumed() {
  zrfMutexLock lock(mutex_);
  return resumed_;
}

std::unique_ptr<zrfRecentLoads::zrfKept> zrfRecentLoads::TakeKept(const std::string& path) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if ((*it)->file->io.dataPath != path) continue;
    // Closed removes the path's earlier load before adding one, so the first match is the only
    // one.
    std::unique_ptr<zrfKept> kept = std::move(*it);
    kept_.erase(it);
    return kept;
  }
  return nullptr;
}

bool zrfRecentLoads::MayKeep(const zrfFile& file, const zrfWalkState& walk) {
  // Only what the load built may be there: no handle wrote, and nothing
  // a handle did changed the model.
  return walk.CanGoOn() && walk.ModelAsLeft(file) && file.writer.finished && file.access.growing && file.io.streamMode == zrfStreamMode::kRead &&
         !file.io.inMemory && !file.access.advancedOpened && !file.defrag.checkEnabled && file.writer.minBufSizeSetCount == 0;
}

zrfRecentLoads& zrfRecentLoad() {
  static zrfRecentLoads loads;
  return loads;
}
