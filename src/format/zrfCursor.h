#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/zrfThrow.h"

// A bounds-checked read position in a byte buffer. Every read first checks
// that the bytes are there, so a length or count taken from a file can never
// make a decoder read past the buffer it was given.
class zrfCursor {
 public:
  zrfCursor(const void* data, size_t size, int32_t shortCode = ZRF_ERR_READ_FAILED)
      : pos_(static_cast<const uint8_t*>(data)),
        end_(static_cast<const uint8_t*>(data) + size),
        shortCode_(shortCode) {}

  size_t remaining() const { return static_cast<size_t>(end_ - pos_); }
  const uint8_t* position() const { return pos_; }

  // Fails with the cursor's code unless n more bytes are available.
  void need(uint64_t n) const {
    if (n > remaining()) zrfRaise(shortCode_);
  }

  // Returns the next n bytes and moves past them.
  const uint8_t* take(uint64_t n) {
    need(n);
    const uint8_t* p = pos_;
    pos_ += n;
    return p;
  }

  void skip(uint64_t n) { take(n); }

  uint8_t u8() { return *take(1); }

  uint32_t u32(bool bigEndian) {
    const uint8_t* p = take(4);
    return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }

  uint64_t u64(bool bigEndian) {
    uint64_t a = u32(bigEndian);
    uint64_t b = u32(bigEndian);
    return bigEndian ? (a << 32) | b : (b << 32) | a;
  }

  // Reads a zero-terminated string and moves past its terminator; a string
  // without a terminator inside the buffer fails like any short read.
  std::string zstring() {
    const void* zero = remaining() ? std::memchr(pos_, 0, remaining()) : nullptr;
    if (!zero) zrfRaise(shortCode_);
    const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - pos_);
    std::string s(reinterpret_cast<const char*>(pos_), n);
    pos_ += n + 1;
    return s;
  }

  // Copies n bytes into dst, reversing them when `reverse` is set.
  void copy(void* dst, size_t n, bool reverse) {
    const uint8_t* p = take(n);
    uint8_t* d = static_cast<uint8_t*>(dst);
    if (reverse) {
      for (size_t i = 0; i < n; ++i) d[i] = p[n - 1 - i];
    } else {
      std::memcpy(d, p, n);
    }
  }

 private:
  const uint8_t* pos_;
  const uint8_t* end_;
  int32_t shortCode_;
};
