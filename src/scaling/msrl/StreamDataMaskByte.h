#pragma once

#include <cstdint>

namespace nKXMSRL100 {

// The mask byte that a format-changing leaf marks for its raw value. The
// low six bits of its sample format bitmap count the significant bits c (0
// for all of them); bit 6 says that they are the high bits of the byte,
// else they are the low bits. A count of 8 or more covers the whole byte.
inline uint8_t StreamDataMaskByte(uint32_t formatBitmap) {
  const uint32_t bits = formatBitmap & 0x3F;
  if (bits == 0 || bits >= 8) return 0xFF;
  const bool high = (formatBitmap & 0x40) != 0;
  return static_cast<uint8_t>(high ? 0xFFu << (8 - bits) : 0xFFu >> (8 - bits));
}

}  // namespace nKXMSRL100
