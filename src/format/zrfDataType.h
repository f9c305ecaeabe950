#pragma once

#include <cstdint>

// Data type code of a property or of a channel's raw data.
typedef uint32_t zrfDataType;

// 128-bit timestamp: one signed fixed-point number of seconds whose upper
// 64 bits are `seconds` and lower 64 bits `fraction` (units of 2^-64 s).
struct zrfTime {
  uint64_t fraction;
  int64_t seconds;
};

struct cmplx64 {
  float re;
  float im;
};

struct cmplx128 {
  double re;
  double im;
};

static_assert(sizeof(zrfTime) == 16, "timestamps are 16 bytes on disk and in memory");
static_assert(sizeof(cmplx64) == 8 && sizeof(cmplx128) == 16, "complex layouts");
