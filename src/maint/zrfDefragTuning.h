#pragma once

#include <cstdint>

// The four values that decide how a rewrite walks a large file.
struct zrfDefragTuning {
  // A file of at least `sizeThreshold` bytes with this many segments is
  // rewritten in pieces.
  uint64_t segmentLimit = 100000;
  // A piece of many small segments ends after this many segments.
  uint64_t segmentsPerPiece = 100000;
  // Files below it are rewritten whole (read into memory); also the length
  // of a piece of many small segments.
  uint64_t sizeThreshold = 104857600;
  // Length of a piece of large segments.
  uint64_t pieceLength = 1073741824;
};
