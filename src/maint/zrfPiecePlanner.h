#pragma once

#include <cstdint>

#include "maint/zrfDefragTuning.h"

class zrfLeadInScan;

// A byte range of a large file that is loaded and rewritten on its own.
struct zrfPiece {
  uint64_t start = 0;
  uint64_t length = 0;
  // Read into memory (a stretch of many small segments) rather than shown
  // through a window of the file on disk.
  bool inMemory = false;
};

// Chooses the piece that starts at `position` of a file of `size` bytes
// (position < size).
//
// The length follows the tuning: the next sizeThreshold bytes when they
// hold at least segmentsPerPiece segments (in memory), else pieceLength,
// or the rest of the file when less than two piece lengths remain, or the
// whole segments that fit in it. A piece then always ends where a segment
// starts a new object list (or at the end of the file): a later segment
// that continues the channel list of the one before it, or has no metadata
// at all, means nothing without that segment. When the nearest such place
// lies beyond the chosen length the piece grows to it and is read from
// disk, so that memory stays bounded. A piece holds at least one segment.
zrfPiece zrfPlanPiece(zrfLeadInScan& scan, uint64_t size, uint64_t position,
                      const zrfDefragTuning& tuning);
