#include "writer/zrfFlush.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/zrfException.h"
#include "base/zrfThrow.h"
#include "writer/zrfAdvSegmentFollow.h"
#include "format/zrfChunkLayout.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfLeadIn.h"
#include "format/zrfPartialChunk.h"
#include "writer/zrfBufferReset.h"
#include "writer/zrfFlushItem.h"
#include "writer/zrfHandOver.h"
#include "writer/zrfHeldBack.h"
#include "writer/zrfMetadataBuild.h"
#include "writer/zrfRename.h"
#include "writer/zrfWriteCheck.h"
#include "format/zrfByteOrder.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfSgmt.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"

namespace {

// Keeps the handle's force flag set for the duration of one flush.
class zrfForceScope {
 public:
  zrfForceScope(zrfSgmt& sgmt, bool force) : sgmt_(sgmt) { sgmt_.force = force; }
  ~zrfForceScope() { sgmt_.force = false; }
  zrfForceScope(const zrfForceScope&) = delete;
  zrfForceScope& operator=(const zrfForceScope&) = delete;

 private:
  zrfSgmt& sgmt_;
};

// Bytes a byte-order change reverses together in values of `type`.
size_t SwapUnit(zrfDataType type, uint64_t width) {
  switch (type) {
    case zrfTypeComplex64: return 4;
    case zrfTypeComplex128: return 8;
    default: return static_cast<size_t>(width);
  }
}

void MarkPropsEqualToTwin(zrfObj& obj) {
  const zrfObj& twin = *obj.twin;
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    zrfPropAbs& mine = obj.PropAt(i);
    if (mine.IsSaved()) continue;
    const uint64_t theirs = twin.FindProp(mine.GetName());
    if (theirs != zrfObj::npos && mine.IsEqual(twin.PropAt(theirs))) mine.MarkSaved();
  }
}

// One run of raw bytes of the segment and how its values swap.
struct zrfRawPiece {
  const uint8_t* data;
  uint64_t size;
  zrfDataType type;
  uint64_t width;
};

// What a flush found in the handle's table.
struct zrfWalk {
  std::vector<zrfFlushItem> items;
  // Twin -> (place, held back) for every object of the table.
  std::map<const zrfObj*, std::pair<uint64_t, bool>> byTwin;
  uint64_t writers = 0;
  bool newObjectList = false;
};

zrfWalk Walk(const zrfFile& file, zrfSgmt& sgmt) {
  zrfWalk walk;
  bool unlistedSeen = false;
  for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
    zrfObj* obj = sgmt.objects.At(id);
    if (obj == nullptr || obj->twin == nullptr) continue;
    MarkPropsEqualToTwin(*obj);
    const bool held = zrfIsHeldBack(file, *obj, sgmt.force);
    // Two objects of the handle for one file object would list its path
    // twice, and a reader keeps only one of them.
    if (!walk.byTwin.emplace(obj->twin, std::make_pair(id, held)).second) zrfRaise(ZRF_ERR_OBJECT_EXISTS);
    if (held) continue;
    const zrfObj& twin = *obj->twin;
    if (zrfHasPendingProps(*obj) || obj->LastIdx() || twin.LastIdx() || !twin.inFile) ++walk.writers;
    if (twin.writtenInLastSegment) {
      if (unlistedSeen) walk.newObjectList = true;
    } else {
      unlistedSeen = true;
    }
    walk.items.push_back({id, obj, obj->LastIdx() != nullptr});
  }
  return walk;
}

// True when the handle gives an interleaved block but lists no channel of
// its own: the block extends the last segment's list, whatever else the
// segment's metadata carries.
bool BlockOnly(const zrfSgmt& sgmt, const zrfWalk& walk) {
  if ((sgmt.pendingToc & TOC_INTERLEAVED) == 0 || sgmt.interleavedLength == 0) return false;
  for (const zrfFlushItem& item : walk.items) {
    if (item.inList) return false;
  }
  return true;
}

// Whether the objects of the last segment come back unchanged in order,
// place and kind, so that the segment may continue its channel list.
bool LastListContinues(const zrfFile& file, const zrfWalk& walk, bool blockOnly) {
  if (file.runningDataSize == 0 || file.newObjectListRequested) return false;
  if (blockOnly && file.lastSegmentInterleaved) return true;
  for (const zrfObj* previous : file.lastWritten) {
    const auto it = walk.byTwin.find(previous);
    if (it == walk.byTwin.end() || it->second.second) return false;
    if (it->second.first != previous->lastPlace || !previous->lastHadRawData) return false;
  }
  return true;
}

std::vector<zrfRawPiece> RawPieces(const zrfSgmt& sgmt, uint32_t toc, const zrfWalk& walk) {
  std::vector<zrfRawPiece> pieces;
  if ((toc & TOC_HAS_RAW_DATA) == 0) return pieces;
  if ((toc & TOC_INTERLEAVED) != 0) {
    if (sgmt.interleavedBlock != nullptr && sgmt.interleavedLength != 0) {
      // Reversed for a big-endian file by SwapInterleaved, value by value.
      pieces.push_back({sgmt.interleavedBlock, sgmt.interleavedLength, zrfTypeU8, 1});
    }
    return pieces;
  }
  for (const zrfFlushItem& item : walk.items) {
    const zrfObj& obj = *item.obj;
    if (!item.inList || obj.pendingRaw.empty()) continue;
    const zrfIdx& idx = *obj.LastIdx();
    pieces.push_back({obj.pendingRaw.data(), obj.pendingRaw.size(), idx.dataType, idx.elementSize});
    // A string channel's characters follow its offsets.
    if (!obj.pendingText.empty()) pieces.push_back({obj.pendingText.data(), obj.pendingText.size(), zrfTypeString, 1});
  }
  return pieces;
}

// Reverses the values of `count[i]` rows of the channels `list` in a chunk
// laid out as `layout`, each over its own channel's width.
void SwapRows(uint8_t* chunk, const std::vector<const zrfIdx*>& list, const zrfChunkLayout& layout,
              const std::vector<uint64_t>& counts) {
  for (size_t i = 0; i < list.size(); ++i) {
    const zrfIdx& idx = *list[i];
    const size_t unit = SwapUnit(idx.dataType, idx.elementSize);
    if (idx.IsString() || idx.IsVorex() || unit <= 1) continue;
    for (uint64_t j = 0; j < counts[i]; ++j) {
      uint8_t* value = chunk + layout.places[i].offset + j * layout.places[i].valueStride;
      zrfReverseUnits(value, static_cast<size_t>(idx.elementSize), unit);
    }
  }
}

// Puts an interleaved block of `length` bytes, as the caller gave it, into
// a big-endian file's order: its rows hold values of several widths, so each
// value is reversed over its own channel's, in the whole chunks and in a
// partial last one.
void SwapInterleaved(uint8_t* block, uint64_t length, const std::vector<const zrfIdx*>& list) {
  const zrfChunkLayout layout = zrfComputeChunkLayout(list, true);
  if (layout.chunkSize == 0) return;
  std::vector<uint64_t> whole;
  for (const zrfIdx* idx : list) whole.push_back(idx->valuesPerChunk);
  uint64_t at = 0;
  for (; length - at >= layout.chunkSize; at += layout.chunkSize) SwapRows(block + at, list, layout, whole);
  const zrfPartialChunk partial = zrfComputePartialChunk(list, layout.chunkSize, length - at, true);
  SwapRows(block + at, list, partial.layout, partial.counts);
}

uint8_t* SegmentBuffer(zrfSgmt& sgmt, uint64_t length) {
  if (length > SIZE_MAX) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  // Grown to the largest segment and kept: steady flushes allocate nothing.
  if (sgmt.segmentBuffer.size() < length) {
    try {
      sgmt.segmentBuffer.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    } catch (const std::length_error&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    }
  }
  return sgmt.segmentBuffer.data();
}

// Copies the raw data behind the header, reversing values for a big-endian
// file; string blocks already hold their offsets in the file's order.
void CopyRaw(uint8_t* out, const std::vector<zrfRawPiece>& pieces, bool bigEndian) {
  for (const zrfRawPiece& piece : pieces) {
    std::memcpy(out, piece.data, static_cast<size_t>(piece.size));
    const size_t unit = SwapUnit(piece.type, piece.width);
    if (bigEndian && piece.type != zrfTypeString && unit > 1) {
      zrfReverseUnits(out, static_cast<size_t>(piece.size), unit);
    }
    out += piece.size;
  }
}

// Places of the channel list's values once their raw data starts at
// `rawStart` and runs `rawLength` bytes.
std::vector<zrfChunkPlacement> Placements(const std::vector<const zrfIdx*>& list, bool interleaved,
                                          uint64_t rawStart, uint64_t rawLength) {
  const zrfChunkLayout layout = zrfComputeChunkLayout(list, interleaved);
  std::vector<zrfChunkPlacement> placements(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    zrfChunkPlacement& p = placements[i];
    p.position = rawStart + layout.places[i].offset;
    p.valueStride = layout.places[i].valueStride;
    p.interleaved = interleaved;
    if (layout.chunkSize != 0 && !list[i]->IsVorex()) {
      p.chunkStride = layout.chunkSize;
      p.chunkCount = rawLength / layout.chunkSize;
    }
  }
  return placements;
}

// What the hand-over would refuse is refused before anything is written:
// a segment the file model cannot take would make the file unreadable.
void CheckHandOver(const zrfWalk& walk) {
  for (const zrfFlushItem& item : walk.items) {
    if (item.inList && item.obj->LastIdx() != nullptr) zrfCheckIdxFits(*item.obj->twin, *item.obj->LastIdx());
  }
}

bool WasWrittenInLastSegment(const zrfFile& file, const zrfObj* twin) {
  return std::find(file.lastWritten.begin(), file.lastWritten.end(), twin) != file.lastWritten.end();
}

// The indexes of the channel list the walk's objects form.
std::vector<const zrfIdx*> ListOf(const zrfWalk& walk) {
  std::vector<const zrfIdx*> list;
  for (const zrfFlushItem& item : walk.items) {
    if (item.inList) list.push_back(item.obj->LastIdx());
  }
  return list;
}

// The channels of the last segment's list, which a block extends.
std::vector<zrfObj*> LastList(const zrfFile& file) {
  std::vector<zrfObj*> list;
  for (zrfObj* twin : file.lastWritten) {
    if (twin->lastHadRawData && twin->LastIdx() != nullptr) list.push_back(twin);
  }
  return list;
}

// The indexes that lay out the segment's interleaved block: the handle's
// list, or the last segment's that the block extends.
std::vector<const zrfIdx*> BlockList(const zrfFile& file, const zrfWalk& walk, bool blockOnly) {
  if (!blockOnly) return ListOf(walk);
  std::vector<const zrfIdx*> list;
  for (const zrfObj* twin : LastList(file)) list.push_back(twin->LastIdx());
  return list;
}

// A block that extends the last list gives each of its channels more chunks
// in the file model, so that readers of the open file find them at once.
void PlaceBlockInLastList(const std::vector<zrfObj*>& list, uint64_t rawStart, uint64_t rawLength) {
  std::vector<const zrfIdx*> indexes;
  for (const zrfObj* twin : list) indexes.push_back(twin->LastIdx());
  const std::vector<zrfChunkPlacement> placements = Placements(indexes, true, rawStart, rawLength);
  for (size_t i = 0; i < list.size(); ++i) zrfAddListChunks(*list[i], placements[i]);
}

// A block extends the last list: nothing may start a new one, and the
// list's channels that have metadata to write keep their place in it.
void KeepListPlaces(const zrfFile& file, zrfWalk& walk) {
  walk.newObjectList = false;
  for (zrfFlushItem& item : walk.items) {
    const zrfObj& twin = *item.obj->twin;
    item.keepsListPlace = twin.LastIdx() != nullptr && twin.lastHadRawData && WasWrittenInLastSegment(file, &twin);
  }
}

// Hands the written objects over to the file model and records the last
// segment's list. Raw data appended without a new lead-in, and a block that
// continues the list, go on with the list as it was: a block-only append
// hands over no listed object at all, yet the next segment must still know
// what that list holds.
void NoteWrittenList(zrfFile& file, const zrfWalk& walk, const std::vector<zrfChunkPlacement>& placements,
                     bool listGoesOn) {
  if (!listGoesOn) {
    for (zrfObj* previous : file.lastWritten) previous->writtenInLastSegment = false;
    file.lastWritten.clear();
  }
  size_t listed = 0;
  for (const zrfFlushItem& item : walk.items) {
    const zrfChunkPlacement* placement = item.inList ? &placements[listed++] : nullptr;
    zrfObj& twin = *item.obj->twin;
    zrfHandOver(file, *item.obj, item.place, placement);
    if (!listGoesOn) {
      file.lastWritten.push_back(&twin);
    } else {
      twin.writtenInLastSegment = WasWrittenInLastSegment(file, &twin);
    }
    // A channel that only stated its properties beside a block stays in the
    // list with its values.
    if (item.keepsListPlace) twin.lastHadRawData = true;
  }
}

void WriteSegment(zrfSgmt& sgmt, uint32_t mode, bool aligned, zrfRawFollows rawFollows) {
  zrfFile& file = *sgmt.file;
  const zrfForceScope forceScope(sgmt, mode != ZRF_FLUSH_NORMAL || (sgmt.pendingToc & TOC_INTERLEAVED) != 0);
  const bool bigEndian = !file.littleEndian;
  uint32_t toc = sgmt.pendingToc & ~(TOC_NEW_OBJECT_LIST | TOC_HAS_METADATA | TOC_BIG_ENDIAN);
  if (bigEndian) toc |= TOC_BIG_ENDIAN;

  zrfCheckRenameTargets(sgmt);
  zrfWalk walk = Walk(file, sgmt);
  if (walk.writers == 0 && !sgmt.force) return;
  CheckHandOver(walk);
  const bool blockOnly = BlockOnly(sgmt, walk);
  if (!LastListContinues(file, walk, blockOnly)) {
    // A block without a list of its own would belong to no channel.
    if (blockOnly) zrfRaise(ZRF_ERR_SGMT_STATE);
    walk.newObjectList = true;
  } else if (blockOnly) {
    KeepListPlaces(file, walk);
  }
  if (sgmt.force) {
    for (uint64_t id = 0; id < sgmt.objects.IdLimit(); ++id) {
      if (zrfObj* obj = sgmt.objects.At(id)) obj->metaUnchanged = false;
    }
  }

  bool newObjectList = walk.newObjectList;
  zrfMetadataPlan meta = zrfBuildMetadata(walk.items, newObjectList, bigEndian);
  if (!meta.bytes.empty()) {
    toc |= TOC_HAS_METADATA;
    if (newObjectList) toc |= TOC_NEW_OBJECT_LIST;
  }

  const std::vector<zrfRawPiece> pieces = RawPieces(sgmt, toc, walk);
  uint64_t rawLength = 0;
  for (const zrfRawPiece& p : pieces) rawLength += p.size;
  if (rawLength == 0 && rawFollows == zrfRawFollows::No) toc &= ~TOC_HAS_RAW_DATA;

  const uint32_t version = zrfVersionOf(file);
  const bool interleaved = (toc & TOC_INTERLEAVED) != 0;
  const bool aligning = zrfIsAligningStorage(file);
  const bool newLeadIn = version < kVersionWithAppend || (toc & TOC_HAS_METADATA) != 0 ||
                         interleaved != file.lastSegmentInterleaved || file.runningDataSize == 0 ||
                         (aligning && !sgmt.hasWritten);
  // A segment would say nothing; neither file changes. The buffer is reset
  // all the same, as after every forced flush.
  if (meta.bytes.empty() && rawLength == 0 && (!newLeadIn || rawFollows == zrfRawFollows::No)) {
    zrfBufferReset(sgmt);
    return;
  }

  const uint64_t metaLength = meta.bytes.size();
  const uint64_t padding = newLeadIn && metaLength != 0 && (aligned || aligning)
                               ? zrfAlignmentPadding(file.runningDataSize, metaLength)
                               : 0;
  const uint64_t headerLength = newLeadIn ? LEAD_IN_SIZE + metaLength + padding : 0;
  const uint64_t segmentLength = headerLength + rawLength;

  uint8_t* out = SegmentBuffer(sgmt, segmentLength);
  const uint64_t previousStart = file.lastSegmentStart;
  const uint64_t previousIndexStart = file.lastIndexSegmentStart;
  if (newLeadIn) {
    file.FlushNextSgmtOffset(true);
    file.lastSegmentStart = file.runningDataSize;
    file.lastIndexSegmentStart = file.runningIndexSize;
    zrfEncodeLeadIn(out, toc, version, segmentLength, metaLength + padding);
    if (version >= kVersionWithAppend) {
      zrfEncodeNextSegmentOffset(out + NEXT_SEGMENT_OFFSET_POS, SEGMENT_UNFINISHED, bigEndian);
    }
    if (metaLength) std::memcpy(out + LEAD_IN_SIZE, meta.bytes.data(), metaLength);
    std::memset(out + LEAD_IN_SIZE + metaLength, 0, static_cast<size_t>(padding));
  }
  CopyRaw(out + headerLength, pieces, bigEndian);
  if (bigEndian && interleaved) SwapInterleaved(out + headerLength, rawLength, BlockList(file, walk, blockOnly));

  if (!newLeadIn) file.MarkLastSegmentUnfinished();
  const uint64_t segmentStart = file.runningDataSize;
  const uint64_t indexEnd = file.runningIndexSize;
  {
    zrfMutexLock io(file.lockA);
    try {
      if (file.HasIndexFile() && headerLength != 0) {
        file.SeekIndex(0, SEEK_END);
        file.WriteIndex(out, headerLength);
      }
      file.SeekData(0, SEEK_END);
      file.WriteData(out, segmentLength);
    } catch (const zrfException&) {
      // Nothing of the segment counts as written: both files are cut back
      // and the writer's positions restored, and the data stays pending.
      file.CutBack(segmentStart, indexEnd);
      file.runningIndexSize = indexEnd;
      if (newLeadIn) {
        // The segment before is the last one again, and patched now.
        file.lastSegmentStart = previousStart;
        file.lastIndexSegmentStart = previousIndexStart;
        file.lastSegmentPatched = previousStart != file.runningDataSize;
      }
      throw;
    }
  }
  if (newLeadIn) {
    file.NoteNextOffset(version >= kVersionWithAppend ? SEGMENT_UNFINISHED : segmentLength - LEAD_IN_SIZE);
  }
  if (aligning) file.FlushNextSgmtOffset(false);
  file.lastSegmentInterleaved = interleaved;
  if (file.version == 0) file.version = version;
  sgmt.hasWritten = true;

  for (zrfSgmt* other : file.handles) {
    if (other != &sgmt) other->outdated = true;
  }
  sgmt.outdated = false;
  for (zrfPropAbs* p : meta.carried) p->MarkSaved();

  const uint64_t rawStart = segmentStart + headerLength;
  const std::vector<zrfChunkPlacement> placements = Placements(ListOf(walk), interleaved, rawStart, rawLength);
  const bool listGoesOn = !newLeadIn || (blockOnly && (toc & TOC_NEW_OBJECT_LIST) == 0);
  const std::vector<zrfObj*> extended = blockOnly && listGoesOn ? LastList(file) : std::vector<zrfObj*>();
  NoteWrittenList(file, walk, placements, listGoesOn);
  PlaceBlockInLastList(extended, rawStart, rawLength);
  file.newObjectListRequested = false;
  zrfAdvNoteSegment(sgmt, toc, newLeadIn, segmentStart + headerLength);
  zrfBufferReset(sgmt);
}

void ForceToDisk(zrfFile& file) {
  if (!zrfIsAligningStorage(file)) file.FlushNextSgmtOffset(false);
  zrfMutexLock io(file.lockA);
  file.FlushData();
  file.FlushIndex();
}

}  // namespace

void zrfFlush(zrfSgmt& sgmt, uint32_t mode, bool aligned, zrfRawFollows rawFollows) {
  if (sgmt.HasApiFlag(ZRF_API_FLAG_NO_READ_ONLY_FLUSH) && sgmt.readOnly) {
    zrfRaise(ZRF_ERR_READ_ONLY);
  }
  if (sgmt.writeMode) WriteSegment(sgmt, mode, aligned, rawFollows);
  if (mode >= ZRF_FLUSH_ALL_TO_DISK) ForceToDisk(*sgmt.file);
  if (!sgmt.advanced && !zrfHasPendingChanges(sgmt)) sgmt.writeMode = false;
}
