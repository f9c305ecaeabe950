/*
 * Decodes a segment's metadata by reading the object count and then handing one shared cursor to
 * zrfDecodeObjEntry for each entry.
 */
#include "format/zrfMetadata.h"

#include "base/zrfThrow.h"

namespace {

// Smallest object entry: path length, a four-byte index form and property
// count, empty path.
constexpr uint64_t kMinObjEntrySize = 12;

}  // namespace

zrfMetadata zrfDecodeMetadata(const uint8_t* data, uint64_t rawDataOffset, bool bigEndian,
                              const zrfPreviousIdxFn& previous) {
  if (data == nullptr && rawDataOffset != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (rawDataOffset > SIZE_MAX) zrfRaise(ZRF_ERR_TOO_LARGE);
  zrfCursor cursor(data, static_cast<size_t>(rawDataOffset), ZRF_ERR_TOO_LARGE);

  zrfMetadata metadata;
  const uint32_t count = cursor.u32(bigEndian);
  // Bounds the count before reserve allocates for it: 1000 objects need at least 12000 bytes left.
  // The product is 64-bit, so a 32-bit count cannot overflow it.
  cursor.need(kMinObjEntrySize * count);
  metadata.objects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    metadata.objects.push_back(zrfDecodeObjEntry(cursor, rawDataOffset, bigEndian, previous));
  }
  return metadata;
}
