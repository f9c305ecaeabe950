#pragma once

#include <cstddef>
#include <cstdint>

// Stores a 32-bit number in the requested byte order.
inline void zrfPutU32(uint8_t* p, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * i : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

// Reverses each `unit`-byte group of `n` bytes in place: the byte-order
// change of a value whose parts are swapped separately (complex numbers
// swap per part, everything else over the whole value).
inline void zrfReverseUnits(uint8_t* p, size_t n, size_t unit) {
  for (size_t start = 0; start + unit <= n; start += unit) {
    for (size_t a = start, b = start + unit - 1; a < b; ++a, --b) {
      const uint8_t t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
  }
}
