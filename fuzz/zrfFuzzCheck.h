#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "zarf.h"

// What a harness does with the result of an exported call on damaged input:
// any specific code is an acceptable answer, but the generic code means an
// exception other than the library's own escaped (a std::bad_alloc from an
// unchecked size, a std::out_of_range), which is a fault like a crash.
inline int32_t zrfFuzzCheck(int32_t rc, const char* call) {
  if (rc == ZRF_ERR_GENERIC) {
    std::fprintf(stderr, "fuzz: %s failed with the generic code %d\n", call, rc);
    std::abort();
  }
  return rc;
}

// A property of the library that the harness checks, such as "what was
// flushed reads back"; a broken one aborts like a crash.
inline void zrfFuzzExpect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz: expectation failed: %s\n", what);
    std::abort();
  }
}

#define ZRF_FUZZ_CALL(call) zrfFuzzCheck(call, #call)
