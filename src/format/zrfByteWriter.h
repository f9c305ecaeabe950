#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Stores numbers in the byte order of a segment.
inline void zrfStoreU32(uint8_t* p, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    int shift = bigEndian ? 8 * (3 - i) : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

inline void zrfStoreU64(uint8_t* p, uint64_t v, bool bigEndian) {
  for (int i = 0; i < 8; ++i) {
    int shift = bigEndian ? 8 * (7 - i) : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

inline uint32_t zrfLoadU32(const uint8_t* p, bool bigEndian) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (bigEndian ? 8 * (3 - i) : 8 * i);
  return v;
}

// Appends numbers and bytes to a growing buffer in one byte order.
class zrfByteWriter {
 public:
  zrfByteWriter(std::vector<uint8_t>& out, bool bigEndian) : out_(out), bigEndian_(bigEndian) {}

  void u8(uint8_t v) { out_.push_back(v); }

  void u32(uint32_t v) {
    uint8_t b[4];
    zrfStoreU32(b, v, bigEndian_);
    out_.insert(out_.end(), b, b + 4);
  }

  void u64(uint64_t v) {
    uint8_t b[8];
    zrfStoreU64(b, v, bigEndian_);
    out_.insert(out_.end(), b, b + 8);
  }

  void bytes(const void* data, size_t n) {
    if (n == 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }

 private:
  std::vector<uint8_t>& out_;
  bool bigEndian_;
};
