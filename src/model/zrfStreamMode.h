#pragma once

#include <cstdint>

// The stream mode a file is opened with for an open mode number: 0 "r+",
// 1 "a+", 2 "w+", 3 "c", 4 "r". Any other number fails with ZRF_ERR_INVALID_ARGUMENT.
const char* zrfStreamModeOf(uint32_t mode);

// True for the stream modes that write ("w", "w+", "a+", "c").
bool zrfIsWritingStreamMode(const char* mode);
