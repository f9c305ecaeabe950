#pragma once

#include <vector>

#include "format/zrfRenameRule.h"

// How the load used the index file, as the walk and the opener found it.
struct zrfIndexUse {
  bool useIndex = false;
  bool ignoreIndex = false;        // set by the opener after an out-of-step load
  bool indexOutOfStep = false;     // found by the walk
  bool staleIndexDropped = false;  // by zrfFile::DropStaleIndex
  bool lastSegmentIncomplete = false;
  // Renames the walk applied, in order. Piecewise maintenance applies a
  // piece's renames to what the pieces before it wrote.
  std::vector<zrfRename> appliedRenames;
};
