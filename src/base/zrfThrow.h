#pragma once

#include <cstdint>

#include "zarf_errors.h"

// The thrower: every failure with a code passes through zrfRaise, which
// writes a diagnostic log entry first when the log is switched on.
[[noreturn]] void zrfRaise(int32_t code);

inline void zrfRaiseIfNonzero(int32_t code) {
  if (code != 0) zrfRaise(code);
}

// Only one-dimensional raw data is supported.
inline void zrfRaiseIfMultiDim(uint64_t dimension) {
  if (dimension >= 2) zrfRaise(ZRF_ERR_MULTIDIMENSIONAL);
}

// Maps the errno of a failed system call to a library code: the few errno
// values with a code of their own, else the code the calling site names.
int32_t zrfErrnoToCode(int err, int32_t siteCode) noexcept;

// Raises the translation of the current errno.
[[noreturn]] void zrfRaiseErrno(int32_t siteCode);

// Throws without a log entry; for the few sites (size checks, lock manager,
// narrow text conversion) that bypass the log.
[[noreturn]] void zrfThrowDirect(int32_t code);

