#pragma once

#include <cstdint>

#include "base/zrfException.h"
#include "zarf_errors.h"

// Runs the plain function of an entry point and turns its outcome into the
// twin's status: 0, the code of a zrfException, or ZRF_ERR_GENERIC for anything else.
template <typename Fn>
int32_t zrfCallNoThrow(Fn&& fn) noexcept {
  try {
    fn();
    return 0;
  } catch (const zrfException& e) {
    return e.code;
  } catch (...) {
    return ZRF_ERR_GENERIC;
  }
}

// Predicates answer 0 for true and -1 for false.
template <typename Fn>
int32_t zrfCallNoThrowPredicate(Fn&& fn) noexcept {
  try {
    return fn() ? 0 : -1;
  } catch (const zrfException& e) {
    return e.code;
  } catch (...) {
    return ZRF_ERR_GENERIC;
  }
}
