#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/zrfIdx.h"

// Bytes owned by someone else, such as a property's cached entry.
struct zrfByteSpan {
  const void* data = nullptr;
  size_t size = 0;
};

// Assembles a segment's metadata: the u32 object count, then the object
// entries in the order they are added. Counts and lengths that do not fit in
// 32 bits fail with ZRF_ERR_TOO_LARGE.
class zrfMetadataEncoder {
 public:
  explicit zrfMetadataEncoder(bool bigEndian);

  // Adds an entry whose index form comes from `idx` encoded against the
  // object's previous index (IDX_SAME_AS_PREVIOUS when they are equal);
  // a null `idx` gives IDX_NO_DATA. `props` are complete property entries.
  void AddObject(const std::string& path, zrfIdx* idx, const zrfIdx* previous,
                 const std::vector<zrfByteSpan>& props);

  // Adds an entry with an index form that is already encoded.
  void AddObject(const std::string& path, zrfByteSpan idxForm, const std::vector<zrfByteSpan>& props);

  uint64_t ObjectCount() const { return count_; }

  // The finished metadata; empty when no entry was added (the writer then
  // leaves TOC_HAS_METADATA out). The encoder starts over afterwards.
  std::vector<uint8_t> Finish();

 private:
  bool bigEndian_;
  uint64_t count_ = 0;
  std::vector<uint8_t> bytes_;
};
