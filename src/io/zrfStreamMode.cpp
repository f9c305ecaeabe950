/*
 * Maps open mode numbers to stream modes and tells which modes may create the file; the loader
 * asks for the mode before it touches storage, so an unknown number fails with nothing opened.
 */
#include "io/zrfStreamMode.h"

#include "base/zrfThrow.h"
#include "zarf_constants.h"

zrfStreamMode zrfStreamModeOf(uint32_t openMode) {
  switch (openMode) {
    case ZRF_OPEN_MODE_OPEN: return zrfStreamMode::kReadWrite;
    case ZRF_OPEN_MODE_OPEN_OR_CREATE: return zrfStreamMode::kAppend;
    case ZRF_OPEN_MODE_CREATE: return zrfStreamMode::kCreate;
    case ZRF_OPEN_MODE_CREATE_NEW: return zrfStreamMode::kCreateNew;
    case ZRF_OPEN_MODE_READ_ONLY: return zrfStreamMode::kRead;
    default: zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  }
}

bool zrfStreamModeCreates(zrfStreamMode mode) {
  return mode == zrfStreamMode::kAppend || mode == zrfStreamMode::kCreate ||
         mode == zrfStreamMode::kCreateNew;
}
