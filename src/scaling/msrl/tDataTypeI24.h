#pragma once

#include <cstdint>

namespace nKXMSRL100 {

// A signed 24-bit raw value. Devices store it in three bytes, most
// significant byte first.
struct tDataTypeI24 {
  int32_t value;

  static constexpr uint32_t kBytes = 3;

  static tDataTypeI24 Read(const uint8_t* at) {
    const uint32_t bits = (uint32_t(at[0]) << 16) | (uint32_t(at[1]) << 8) | at[2];
    // Sign extension from bit 23.
    return tDataTypeI24{static_cast<int32_t>(bits ^ 0x800000u) - 0x800000};
  }
};

}  // namespace nKXMSRL100
