#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/zrfException.h"
#include "format/zrfByteWriter.h"
#include "format/zrfChannelList.h"
#include "format/zrfChunkLayout.h"
#include "format/zrfLeadIn.h"
#include "format/zrfMetadata.h"
#include "format/zrfPartialChunk.h"
#include "format/zrfRawRegion.h"
#include "format/zrfRenameRule.h"
#include "format/zrfStringBlock.h"
#include "format/zrfVorexChunk.h"
#include "fuzz/zrfFuzzCheck.h"

namespace zrfFuzz {

// Everything the loader and the readers do with one segment's bytes, on the
// decoders alone: lead-in, metadata (with a previous index to resolve
// against), renames, the merged channel list, the chunk layout, the chunk
// count and partial chunk, and the string blocks of whole chunks. Throws
// zrfException for what the decoders refuse.
inline void DecodeSegment(const uint8_t* data, size_t size) {
  static const zrfIdx previousIdx(3, 3);
  static const std::vector<std::string_view> previousList = {"/'g'/'a'", "/'g'/'c'", "/'g'/'s'"};

  zrfLeadIn leadIn = zrfDecodeLeadIn(data, size);
  const bool be = leadIn.BigEndian();
  if (leadIn.rawDataOffset > size - LEAD_IN_SIZE) return;  // the loader refuses this (-2511)

  zrfMetadata md;
  if (leadIn.Has(TOC_HAS_METADATA)) {
    md = zrfDecodeMetadata(data + LEAD_IN_SIZE, leadIn.rawDataOffset, be,
                           [](const std::string& path) -> const zrfIdx* {
                             return path == "/'g'/'c'" ? &previousIdx : nullptr;
                           });
  }

  std::vector<zrfListedObject> listed;
  std::vector<const zrfIdx*> named;
  std::vector<zrfRename> renames;
  for (const zrfObjEntry& e : md.objects) {
    listed.push_back({e.path, e.HasData()});
    named.push_back(e.idx.get());
    for (const zrfPropEntry& p : e.props) {
      if (p.type == 32) zrfPropEntryString(p, be);
    }
    if (e.idx) {
      // What was read is written back the same way.
      std::unique_ptr<zrfIdx> copy = e.idx->Clone();
      copy->Encode(nullptr, be);
      zrfCursor cursor(copy->EncodedData(), copy->EncodedSize());
      std::unique_ptr<zrfIdx> again = zrfIdxForMarker(zrfLoadU32(copy->EncodedData(), be));
      again->Decode(cursor, 0, be);
      zrfFuzzExpect(again->Equals(*e.idx), "a decoded index encodes to the same index");
    }
    try {
      if (auto r = zrfRenameOfEntry(e.path, e.newGroupName, e.newChannelName)) renames.push_back(*r);
    } catch (const zrfException&) {
      // A malformed path; the other entries still count.
    }
  }
  std::vector<std::string> paths(previousList.begin(), previousList.end());
  zrfApplyRenames(zrfOrderRenames(renames), paths);

  std::vector<const zrfIdx*> channels;
  for (const zrfListSource& s :
       zrfMergeChannelList(previousList, listed, leadIn.Has(TOC_NEW_OBJECT_LIST))) {
    const zrfIdx* idx = s.fromMetadata ? md.objects[s.index].idx.get() : &previousIdx;
    if (idx != nullptr) channels.push_back(idx);
  }

  const bool interleaved = leadIn.Has(TOC_INTERLEAVED);
  zrfChunkLayout layout = zrfComputeChunkLayout(channels, interleaved);
  uint64_t chunkSize = layout.chunkSize;
  if (chunkSize == 0) chunkSize = zrfComputeVorexChunk(named).chunkSize;
  zrfRawRegion region = zrfRawRegionOf(0, leadIn, size);
  zrfChunkCount count = zrfCountChunks(leadIn, region.Length(), chunkSize);
  if (count.remainder != 0) zrfComputePartialChunk(channels, chunkSize, count.remainder, interleaved);

  if (count.whole == 0 || interleaved) return;
  for (size_t i = 0; i < channels.size(); ++i) {
    const zrfIdx* idx = channels[i];
    const uint64_t offset = layout.places[i].offset;
    if (!idx->IsString() || offset > region.Length()) continue;
    const uint64_t block = idx->BytesPerChunk();
    if (block > region.Length() - offset) continue;  // a reader's short read
    zrfParseStringBlock(data + region.start + offset, block, idx->valuesPerChunk, be);
  }
}

// The fuzzer's view: a refusal with a library code is an answer.
inline void SegmentDecode(const uint8_t* data, size_t size) {
  try {
    DecodeSegment(data, size);
  } catch (const zrfException&) {
  }
}

}  // namespace zrfFuzz
