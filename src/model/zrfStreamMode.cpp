/*
 * Translates open mode numbers to stream mode strings through a table and tells which strings mean
 * writing.
 */
#include "model/zrfStreamMode.h"

#include <cstring>

#include "base/zrfThrow.h"

const char* zrfStreamModeOf(uint32_t mode) {
  static const char* const kModes[] = {"r+", "a+", "w+", "c", "r"};
  // The bound follows the table's size, and the order of entries defines the numbers.
  if (mode >= sizeof kModes / sizeof kModes[0]) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  return kModes[mode];
}

bool zrfIsWritingStreamMode(const char* mode) {
  return std::strcmp(mode, "w") == 0 || std::strcmp(mode, "w+") == 0 ||
         std::strcmp(mode, "a+") == 0 || std::strcmp(mode, "c") == 0;
}
