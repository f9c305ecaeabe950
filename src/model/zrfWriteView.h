#pragma once

#include <cstdint>
#include <vector>

#include "model/zrfObjLookUp.h"

// The raw data layout that ZrfObjSetIdx declared for a handle's indexes.
enum class zrfIndexLayout : uint32_t { NotSet, Interleaved, Contiguous };

// A handle's write side: the objects created or taken up through it and
// what it has set but not yet written, collected into its next segment.
struct zrfWriteView {
  // Objects created or taken up through this handle.
  zrfObjLookUp objects;
  // Table of contents bits for the next segment.
  uint32_t pendingToc = 0;
  // Set once anything was changed through this handle; a flush does nothing
  // while it is clear.
  bool writeMode = false;
  // Reused segment assembly buffer: lead-in, metadata, padding, raw data.
  std::vector<uint8_t> segmentBuffer;
  // A whole segment's interleaved raw data handed over by ZrfSgmtRawSet:
  // either the caller's block (kept alive by the caller until the next
  // flush) or an owned copy.
  const uint8_t* interleavedBlock = nullptr;
  uint64_t interleavedLength = 0;
  std::vector<uint8_t> ownedInterleavedBlock;
  // The layout declared with ZrfObjSetIdx.
  zrfIndexLayout indexLayoutMode = zrfIndexLayout::NotSet;
  // Set for the duration of a flush that must write every channel.
  bool force = false;
  // Set once this handle wrote to the file; extendable storage starts a new
  // segment for a handle's first write.
  bool hasWritten = false;
  // Set when another handle wrote a segment to the file; cleared by this
  // handle's own flush.
  bool outdated = false;
  // Set on every handle of the file when a group is renamed, so that group
  // iterators rebuild their lists.
  bool renameMark = false;
};
