#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "base/zrfMutex.h"
#include "registry/zrfFileMap.h"

class zrfFile;
class zrfWalkState;
struct zrfOpenRequest;

// Followers in another process than the writer close and reopen the file
// to see what it gained. So that such a reopen walks only what was
// appended, the loads of the followers' files that closed last are kept,
// with their walk states, and the next plain read-only open of the same
// path and file picks one up again (zrfLoadOn). At most kKept loads are
// kept, the oldest going first; a load goes too when a reopen finds its
// file shorter or changed.
class zrfRecentLoads {
 public:
  static constexpr size_t kKept = 4;

  // A load that may be kept: the key of its file and its walk state.
  struct zrfTracked {
    zrfFileKey key;
    std::unique_ptr<zrfWalkState> walk;
  };

  zrfRecentLoads() = default;
  ~zrfRecentLoads();
  zrfRecentLoads(const zrfRecentLoads&) = delete;
  zrfRecentLoads& operator=(const zrfRecentLoads&) = delete;

  // Whether an open of these arguments may pick up a kept load and have its
  // own load kept: read-only, on disk, no storage or advanced flags, no
  // status or defragmentation advice asked for.
  static bool Follows(const zrfOpenRequest& request);

  // The kept load of `path` (as opened) and `key`, walked on to the file's
  // present end, with its walk state in `walk`; null when there is none or
  // it could not be walked on (the load is then dropped). Fails as the
  // load does; the kept load is dropped then too.
  std::unique_ptr<zrfFile> Resume(const std::string& path, const zrfFileKey& key, uint32_t flags,
                                  std::unique_ptr<zrfWalkState>& walk);

  // Drops the kept load of `path`: an open that may write loads it afresh,
  // and what it writes is not for an earlier load to build on.
  void Forget(const std::string& path);

  // An open file whose load may be kept once its last handle closed.
  void Track(zrfFile* file, const zrfFileKey& key, std::unique_ptr<zrfWalkState> walk);
  // The last handle of `file` is closing: its load, if tracked (null
  // otherwise).
  std::unique_ptr<zrfTracked> Untrack(zrfFile* file);
  // The file closed (Finish ran): kept with its load when that can be
  // walked on, replacing the one kept before; destroyed otherwise.
  void Closed(std::unique_ptr<zrfFile> file, std::unique_ptr<zrfTracked> load);

  // How many opens picked up a kept load so far.
  uint64_t Resumed();

 private:
  struct zrfKept {
    std::unique_ptr<zrfFile> file;
    zrfTracked load;
  };
  static bool MayKeep(const zrfFile& file, const zrfWalkState& walk);
  // Takes the kept load of `path` out of the list (null: none); the
  // caller holds the mutex.
  std::unique_ptr<zrfKept> TakeKept(const std::string& path);

  zrfMutex mutex_;
  std::map<const zrfFile*, zrfTracked> open_;
  std::deque<std::unique_ptr<zrfKept>> kept_;  // newest first
  uint64_t resumed_ = 0;
};

zrfRecentLoads& zrfRecentLoad();
