#pragma once

#include <cstdint>

// Whether the file would gain from defragmentation: the thresholds set
// before the load and the walk's verdict.
struct zrfDefragAdvice {
  bool checkEnabled = false;
  uint64_t sizeThreshold = 0;
  double ratioThreshold = 0.5;
  uint64_t segmentThreshold = 100;
  bool decided = false;
  bool needed = false;
};
