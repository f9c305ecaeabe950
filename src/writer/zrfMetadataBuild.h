#pragma once

#include <cstdint>
#include <vector>

#include "writer/zrfFlushItem.h"

class zrfPropAbs;

// A segment's metadata as the writer decided it.
struct zrfMetadataPlan {
  // u32 entry count and the entries; empty when no object had an entry.
  std::vector<uint8_t> bytes;
  // The properties the entries carry, to be marked written once the
  // segment is on disk.
  std::vector<zrfPropAbs*> carried;
};

// Builds the metadata for the objects a flush writes, in their order. An
// object gets an entry, under its twin's path, when its metadata changed
// and the segment starts a new object list, it was not in the last segment
// or its index or properties changed; an object that belongs to the channel
// list always gets one when the reader could not place its values without
// it. Entries of objects the file knows that have neither an index nor a
// property to state are left out.
//
// When an entry without raw data would precede one with raw data, the
// segment starts a new object list (`newObjectList` becomes true), so that
// a reader that merges the channel list never meets a path twice.
// Counts and lengths beyond 32 bits fail with ZRF_ERR_TOO_LARGE.
zrfMetadataPlan zrfBuildMetadata(const std::vector<zrfFlushItem>& items, bool& newObjectList,
                                 bool bigEndian);
