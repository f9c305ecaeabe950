/*
 * Splits a property entry into name, type and raw value bytes, and extracts the text when such a
 * value is a string.
 */
#include "format/zrfPropEntry.h"

#include "base/zrfThrow.h"
#include "format/zrfTypeTable.h"

zrfPropEntry zrfDecodePropEntry(zrfCursor& cursor, uint64_t rawDataOffset, bool bigEndian) {
  zrfPropEntry entry;
  const uint32_t nameLength = cursor.u32(bigEndian);
  if (nameLength >= rawDataOffset) zrfRaise(ZRF_ERR_TOO_LARGE);
  const uint8_t* name = cursor.take(nameLength);
  entry.name.assign(reinterpret_cast<const char*>(name), nameLength);
  entry.type = cursor.u32(bigEndian);

  uint64_t valueSize;
  if (entry.type == zrfTypeString) {
    // The length is read from a copy so that the value taken below still includes its prefix.
    zrfCursor peek = cursor;
    // Widened before the addition, since a length near UINT32_MAX would wrap in 32 bits.
    valueSize = 4 + uint64_t(peek.u32(bigEndian));
  } else {
    valueSize = zrfTypeSize(entry.type);
  }
  entry.value = cursor.take(valueSize);
  entry.valueSize = static_cast<size_t>(valueSize);
  return entry;
}

std::string zrfPropEntryString(const zrfPropEntry& entry, bool bigEndian) {
  zrfCursor cursor(entry.value, entry.valueSize, ZRF_ERR_TOO_LARGE);
  const uint32_t length = cursor.u32(bigEndian);
  return std::string(reinterpret_cast<const char*>(cursor.take(length)), length);
}
