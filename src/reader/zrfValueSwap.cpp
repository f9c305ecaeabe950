/*
 * Reverses the bytes of each number in a value array in place.
 */
#include "reader/zrfValueSwap.h"

#include <algorithm>

#include "format/zrfTypeTable.h"

void zrfReverseValues(void* values, uint64_t count, zrfDataType type, uint64_t width) {
  // This also keeps a width of 0 away from the division below.
  if (width != 2 && width != 4 && width != 8 && width != 16) return;
  // The real and imaginary parts are numbers of their own.
  const bool complex = type == zrfTypeComplex64 || type == zrfTypeComplex128;
  const uint64_t part = complex ? width / 2 : width;
  uint8_t* p = static_cast<uint8_t*>(values);
  // Three 16-byte complex values make 6 parts of 8 bytes.
  const uint64_t parts = count * (width / part);
  for (uint64_t i = 0; i < parts; ++i, p += part) std::reverse(p, p + part);
}
