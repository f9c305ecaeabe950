#pragma once

#include <cstdint>

#include "base/zrfThrow.h"

// Arithmetic on sizes and counts taken from a file: a result that does not
// fit in 64 bits fails with ZRF_ERR_TOO_LARGE instead of wrapping around.
inline uint64_t zrfCheckedAdd(uint64_t a, uint64_t b) {
  if (a > UINT64_MAX - b) zrfRaise(ZRF_ERR_TOO_LARGE);
  return a + b;
}

inline uint64_t zrfCheckedMul(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) zrfRaise(ZRF_ERR_TOO_LARGE);
  return a * b;
}
