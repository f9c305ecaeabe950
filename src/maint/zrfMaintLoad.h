#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "io/zrfInMemoryParam.h"

class zrfFile;
class zrfIdx;

// How a rewrite loads a file, or a piece of one.
struct zrfMaintLoadRequest {
  std::string path;  // UTF-8 data file
  uint32_t flags = 0;  // open flags for the loader (storage kind, UTF-8)
  // The index file beside the data file may be walked instead of the data
  // file. Without it the index file is neither read nor touched.
  bool useIndex = false;
  // Renames onto a path that exists take a numbered variant.
  bool numberClashes = false;
  // The memory source or the window of a piece; null for a whole disk file.
  const zrfInMemoryParam* storage = nullptr;
  // Indexes of the pieces before this one (pieces only).
  const std::map<std::string, std::unique_ptr<zrfIdx>>* carried = nullptr;
  // Receives the loaded file's share of the progress, `weight` in all: a
  // tenth while the file is walked, the rest while it is written.
  std::function<void(double)> progress;
  double weight = 0;
};

// Loads a file for rewriting, read-only, into a file object of its own
// (not registered, so no handle can reach it). An index file found out of
// step with its data file is left alone and the data file is walked
// instead. Raises the loader's failures.
std::unique_ptr<zrfFile> zrfMaintLoad(const zrfMaintLoadRequest& load);

// Closes a loaded file: ZRF_ERR_CLOSE_FAILED when a handle does not close.
void zrfMaintClose(std::unique_ptr<zrfFile>& file);

// Whether an index file that the loader can walk lies beside `path`.
bool zrfHasUsableIndex(const std::string& path);

// The open flags every load of a rewrite starts from: an index file is used
// only where one exists (and never made), UTF-8 paths for the U entry
// points.
uint32_t zrfMaintBaseFlags(bool indexExists, bool utf8);

// Opens the finished file at `path` once and closes it again, which
// writes a fresh index file beside it.
void zrfRebuildIndexFile(const std::string& path, bool utf8);
