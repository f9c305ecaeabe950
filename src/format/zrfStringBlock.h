#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A string channel's block in a chunk: a table of u32 end offsets, one per
// string, then the characters of all strings back to back.
constexpr size_t kStringOffsetSize = 4;

class zrfStringBlockBuilder {
 public:
  // Appends a string. Characters beyond 2^32 - 1 in total fail with ZRF_ERR_TOO_LARGE.
  void Add(const char* text, size_t length);

  uint64_t Count() const { return ends_.size(); }
  uint64_t CharBytes() const { return chars_.size(); }
  // The block's size, which the channel's index gives as bytes per chunk.
  uint64_t TotalSize() const { return 4 * Count() + CharBytes(); }

  // The block with the offsets in the given byte order.
  std::vector<uint8_t> Build(bool bigEndian) const;

  void Clear();

 private:
  std::vector<uint32_t> ends_;
  std::string chars_;
};

// Splits a block of `size` bytes holding `count` strings. The strings point
// into `block`. An offset table that does not fit, offsets that decrease or
// point past the characters fail with ZRF_ERR_READ_FAILED.
std::vector<std::string_view> zrfParseStringBlock(const uint8_t* block, uint64_t size, uint64_t count,
                                                  bool bigEndian);
// The same for a table of `count` end offsets and `charBytes` characters
// that are kept apart.
std::vector<std::string_view> zrfParseStringTable(const uint8_t* table, uint64_t count, const uint8_t* chars,
                                                  uint64_t charBytes, bool bigEndian);
