#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/zrfIdx.h"
#include "format/zrfPropEntry.h"
#include "format/zrfCursor.h"

// The form an object entry's raw data index takes in a segment.
enum class zrfIdxForm { NoData, SameAsPrevious, Full };

// One decoded object entry of a segment's metadata.
struct zrfObjEntry {
  std::string path;
  zrfIdxForm idxForm = zrfIdxForm::NoData;
  // The index of a Full entry, or the copy a resolver gave for a
  // SameAsPrevious entry; null otherwise.
  std::unique_ptr<zrfIdx> idx;
  // Stored properties in entry order; the two rename properties are not
  // among them.
  std::vector<zrfPropEntry> props;
  // Values of "KX_UpdateGroupName" and "KX_UpdateChannelName".
  std::optional<std::string> newGroupName;
  std::optional<std::string> newChannelName;

  bool HasData() const { return idxForm != zrfIdxForm::NoData; }
};

// Looks up the last index the object of a path had before this segment;
// null when it had none.
using zrfPreviousIdxFn = std::function<const zrfIdx*(const std::string& path)>;

// A new, empty index of the class that an index's first u32 selects.
std::unique_ptr<zrfIdx> zrfIdxForMarker(uint32_t first);

// Decodes the object entry at the cursor and moves past it. With a resolver,
// a SameAsPrevious entry gets a copy of the previous index (ZRF_ERR_INVALID_OBJECT when there
// is none); without one it is left unresolved. A path or property name
// length not smaller than `rawDataOffset` fails with ZRF_ERR_TOO_LARGE.
zrfObjEntry zrfDecodeObjEntry(zrfCursor& cursor, uint64_t rawDataOffset, bool bigEndian,
                              const zrfPreviousIdxFn& previous);
