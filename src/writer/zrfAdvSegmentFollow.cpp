#include "writer/zrfAdvSegmentFollow.h"

#include <vector>

#include "format/zrfChunkLayout.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfIdx.h"
#include "format/zrfVorexChunk.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"

namespace {

constexpr uint64_t kUnknownStride = 0xFFFFFFFFFFFFFFFFull;

// The chunk size of a segment's channel list: its standard channels', or,
// when they add nothing, the one the device channels define.
uint64_t ChunkSizeOf(const std::vector<const zrfIdx*>& list, bool interleaved) {
  const uint64_t standard = zrfComputeChunkLayout(list, interleaved).chunkSize;
  return standard != 0 ? standard : zrfComputeVorexChunk(list).chunkSize;
}

// Chunks of `idx` that lie before `rawStart`: those of earlier segments
// that the segment's chunks continue.
uint64_t ChunksBefore(const zrfIdx& idx, uint64_t rawStart) {
  if (idx.chunkPosition >= rawStart) return 0;
  const uint64_t span = rawStart - idx.chunkPosition;
  return span / idx.chunkStride + (span % idx.chunkStride != 0 ? 1 : 0);
}

}  // namespace

void zrfAdvNoteSegment(zrfHandle& handle, uint32_t toc, bool newLeadIn, uint64_t rawStart) {
  zrfFile& file = *handle.file;
  if (handle.advio.readPos == 0) handle.advio.readPos = rawStart;
  handle.advio.writePosSet = false;
  // Appended raw data continues the last segment, whose layout and
  // followers stay as they are.
  if (!newLeadIn) return;

  file.writer.lastRawStart = rawStart;
  file.writer.chunkFollowers.clear();
  for (zrfHandle* other : file.handles) {
    if (other != &handle) other->advio.rawFollowUp = 0;
  }
  handle.advio.rawChunkSize = 0;
  const bool follows = (toc & TOC_VOREX_RAW_DATA) != 0 || zrfIsAligningStorage(file);
  handle.advio.rawFollowUp = follows ? 1 : 0;
  if (!follows) return;

  std::vector<zrfObj*> channels;
  std::vector<const zrfIdx*> list;
  for (zrfObj* obj : file.writer.lastWritten) {
    if (!obj->lastHadRawData || obj->LastIdx() == nullptr) continue;
    channels.push_back(obj);
    list.push_back(obj->LastIdx());
  }
  const uint64_t chunkSize = ChunkSizeOf(list, (toc & TOC_INTERLEAVED) != 0);
  handle.advio.rawChunkSize = chunkSize;
  if (chunkSize == 0) return;

  for (zrfObj* channel : channels) {
    zrfIdx& idx = *channel->LastIdx();
    // Listed chunk positions cannot follow a length.
    if (idx.kind == zrfIdx::kListedChunks) continue;
    // Device channels learn their chunk spacing from the chunk size.
    if (idx.chunkStride == kUnknownStride) idx.chunkStride = chunkSize;
    if (idx.chunkStride != chunkSize) continue;
    file.writer.chunkFollowers.push_back(
        {channel, &idx, channel->Indexes().size(), ChunksBefore(idx, rawStart)});
  }
}

void zrfAdvFollowChunks(zrfHandle& handle, uint64_t end) {
  zrfFile& file = *handle.file;
  if (handle.advio.rawFollowUp == 0 || handle.advio.rawChunkSize == 0 || end < file.writer.lastRawStart) return;
  const uint64_t chunks = (end - file.writer.lastRawStart) / handle.advio.rawChunkSize;
  for (const zrfSegmentWriterState::zrfChunkFollower& follower : file.writer.chunkFollowers) {
    // A channel that has taken up another index since no longer follows.
    zrfIdx* idx = follower.channel->LastIdx();
    if (idx != follower.idx || follower.channel->Indexes().size() != follower.idxCount) continue;
    idx->chunkCount = zrfCheckedAdd(follower.chunksBefore, chunks);
  }
}
