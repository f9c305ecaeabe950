#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "zarf.h"

// What the library's read-only open of a file gives, 0 or its code; opens
// it without writing an index file beside it.
inline int32_t OpenCode(const std::string& path) {
  uint64_t file = ZRF_FILE_NONE;
  const int32_t code = ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, ZRF_OPEN_FLAG_NO_INDEX_CREATE,
                                         ZRF_FORMAT_VERSION_4713, &file);
  if (code == 0) {
    EXPECT_EQ(0, ZrfFileClose_NT(file));
  }
  return code;
}
