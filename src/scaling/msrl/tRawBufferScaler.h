#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scaling/msrl/tDataTypeI24.h"

namespace nKXMSRL100 {

// The element-type part of a leaf scaler that reads raw values of type T
// out of raw buffer records.
template <typename T>
class tRawBufferScaler {
 public:
  using tElement = T;

  static constexpr uint32_t kElementSize = [] {
    if constexpr (std::is_same_v<T, tDataTypeI24>) {
      return tDataTypeI24::kBytes;
    } else {
      return static_cast<uint32_t>(sizeof(T));
    }
  }();

  // The value stored at `at`: least significant byte first, except the
  // 24-bit type, which keeps its own byte order.
  static T ReadElement(const uint8_t* at) {
    if constexpr (std::is_same_v<T, tDataTypeI24>) {
      return tDataTypeI24::Read(at);
    } else {
      static_assert(std::is_arithmetic_v<T>, "raw values are numbers");
      using tBits = std::conditional_t<
          sizeof(T) == 1, uint8_t,
          std::conditional_t<sizeof(T) == 2, uint16_t,
                             std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
      static_assert(sizeof(tBits) == sizeof(T), "raw values are 1, 2, 4 or 8 bytes");
      T value;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // The stored order is the machine's: one load.
      std::memcpy(&value, at, sizeof value);
      return value;
#endif
      tBits bits = 0;
      for (uint32_t i = sizeof(T); i-- > 0;)
        bits = static_cast<tBits>((uint64_t(bits) << 8) | at[i]);
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
  }

  // The value of record `record` of raw buffer `buffer` that sits at
  // `byteOffset` inside the record.
  static const uint8_t* ElementAt(const uint8_t* const* rawBuffers, const uint32_t* widths,
                                  uint64_t buffer, uint32_t byteOffset, uint64_t record) {
    return rawBuffers[buffer] + record * widths[buffer] + byteOffset;
  }

 protected:
  tRawBufferScaler() = default;
  ~tRawBufferScaler() = default;
};

}  // namespace nKXMSRL100
