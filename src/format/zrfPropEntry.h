#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/zrfCursor.h"
#include "format/zrfDataType.h"

// One property entry of an object entry, framed but not interpreted: the
// value bytes are handed to the property classes, which own their meaning.
struct zrfPropEntry {
  std::string name;
  zrfDataType type = 0;
  // The value exactly as stored (a string's u32 length prefix included).
  // Points into the decoded buffer and lives as long as that buffer.
  const uint8_t* value = nullptr;
  size_t valueSize = 0;
};

// Frames the property entry at the cursor and moves past it. A name length
// not smaller than `rawDataOffset` fails with ZRF_ERR_TOO_LARGE, a type whose value width
// is unknown with ZRF_ERR_UNKNOWN_TYPE, bytes missing with the cursor's code.
zrfPropEntry zrfDecodePropEntry(zrfCursor& cursor, uint64_t rawDataOffset, bool bigEndian);

// The text of a string property entry's value (without its length prefix).
std::string zrfPropEntryString(const zrfPropEntry& entry, bool bigEndian);
