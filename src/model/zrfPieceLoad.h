#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "format/zrfIdx.h"

// Loading a piece of a larger file (piecewise maintenance).
struct zrfPieceLoad {
  // The last index of every channel of the pieces loaded before, by path: it
  // resolves "same as previous" for channels this piece does not know (null:
  // none).
  const std::map<std::string, std::unique_ptr<zrfIdx>>* carriedIndexes = nullptr;
  // Filled by the walk of a piece: the index that each object's latest
  // metadata entry stated, by path. This, not a channel's last index (which
  // may be the partial chunk a segment ended with), is what "same as
  // previous" in a later piece refers to.
  std::map<std::string, std::unique_ptr<zrfIdx>> statedIndexes;
  // Receives the progress of the walk, a tenth of progressWeight in all
  // (empty: nobody is told).
  std::function<void(double)> addProgress;
  double progressWeight = 0;
};
