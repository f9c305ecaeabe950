#pragma once

#include <cstdint>

#include "format/zrfDataType.h"

// Turns `count` values of `width` bytes read from a big-endian file into
// memory order, in place: values of 2, 4, 8 and 16 bytes are reversed over
// their width, complex values over each half; other widths stay as they are.
void zrfReverseValues(void* values, uint64_t count, zrfDataType type, uint64_t width);
