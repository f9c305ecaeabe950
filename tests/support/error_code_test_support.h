#pragma once

#include <cstdint>

#include "base/zrfException.h"

// The error code a call fails with, or 0 when it succeeds.
template <class F>
int32_t CodeOf(F&& f) {
  try {
    f();
  } catch (const zrfException& e) {
    return e.code;
  }
  return 0;
}
