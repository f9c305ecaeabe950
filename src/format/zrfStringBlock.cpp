/*
 * Builds and splits blocks of strings stored as a table of end offsets followed by the joined
 * characters. The builder collects both parts in Add and joins them in Build, while
 * zrfParseStringBlock finds where the table ends and leaves the splitting to zrfParseStringTable.
 * Offsets count from the first character, not from the block's start: "ab", "" and "c" give 2, 2,
 * 3 and a block of 12 + 3 bytes.
 */
#include "format/zrfStringBlock.h"

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"

void zrfStringBlockBuilder::Add(const char* text, size_t length) {
  if (text == nullptr && length != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // The total never passes UINT32_MAX, so this subtraction cannot wrap, whereas adding length
  // first could.
  if (length > UINT32_MAX - chars_.size()) zrfRaise(ZRF_ERR_TOO_LARGE);
  if (length != 0) chars_.append(text, length);
  ends_.push_back(static_cast<uint32_t>(chars_.size()));
}

std::vector<uint8_t> zrfStringBlockBuilder::Build(bool bigEndian) const {
  std::vector<uint8_t> block;
  block.reserve(TotalSize());
  zrfByteWriter out(block, bigEndian);
  for (uint32_t end : ends_) out.u32(end);
  out.bytes(chars_.data(), chars_.size());
  return block;
}

void zrfStringBlockBuilder::Clear() {
  ends_.clear();
  chars_.clear();
}

std::vector<std::string_view> zrfParseStringBlock(const uint8_t* block, uint64_t size, uint64_t count,
                                                  bool bigEndian) {
  if (block == nullptr && size != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  // Dividing avoids an overflow of 4 * count; a size of 10 has room for two offsets, so a count of
  // 3 fails.
  if (count > size / 4) zrfRaise(ZRF_ERR_READ_FAILED);
  const uint64_t tableSize = 4 * count;
  return zrfParseStringTable(block, count, block + tableSize, size - tableSize, bigEndian);
}

std::vector<std::string_view> zrfParseStringTable(const uint8_t* table, uint64_t count, const uint8_t* text,
                                                  uint64_t charBytes, bool bigEndian) {
  if ((table == nullptr && count != 0) || (text == nullptr && charBytes != 0)) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const char* chars = reinterpret_cast<const char*>(text);
  std::vector<std::string_view> strings;
  strings.reserve(count);
  uint64_t start = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t end = zrfLoadU32(table + 4 * i, bigEndian);
    // Keeps end - start from wrapping and the view inside the characters; equal offsets are a
    // valid empty string.
    if (end < start || end > charBytes) zrfRaise(ZRF_ERR_READ_FAILED);
    strings.emplace_back(chars + start, end - start);
    start = end;
  }
  return strings;
}
