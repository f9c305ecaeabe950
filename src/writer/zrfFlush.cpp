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
#include "writer/zrfBufferReset.h"
#include "writer/zrfFlushItem.h"
#include "writer/zrfHandOver.h"
#include "writer/zrfHeldBack.h"
#include "writer/zrfMetadataBuild.h"
#include "writer/zrfRename.h"
#include "writer/zrfSegmentRaw.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"

namespace {

// Keeps the handle's force flag set for the duration of one flush.
class zrfForceScope {
 public:
  zrfForceScope(zrfHandle& handle, bool force) : handle_(handle) { handle_.view.force = force; }
  ~zrfForceScope() { handle_.view.force = false; }
  zrfForceScope(const zrfForceScope&) = delete;
  zrfForceScope& operator=(const zrfForceScope&) = delete;

 private:
  zrfHandle& handle_;
};

void MarkPropsEqualToTwin(zrfObj& obj) {
  const zrfObj& twin = *obj.twin;
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    zrfPropAbs& mine = obj.PropAt(i);
    if (mine.IsSaved()) continue;
    const uint64_t theirs = twin.FindProp(mine.GetName());
    if (theirs != zrfObj::npos && mine.IsEqual(twin.PropAt(theirs))) mine.MarkSaved();
  }
}

// What a flush found in the handle's table.
struct zrfWalk {
  std::vector<zrfFlushItem> items;
  // Twin -> (place, held back) for every object of the table.
  std::map<const zrfObj*, std::pair<uint64_t, bool>> byTwin;
  uint64_t writers = 0;
  bool newObjectList = false;
};

zrfWalk Walk(const zrfFile& file, zrfHandle& handle) {
  zrfWalk walk;
  bool unlistedSeen = false;
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr || obj->twin == nullptr) continue;
    MarkPropsEqualToTwin(*obj);
    const bool held = zrfIsHeldBack(file, *obj, handle.view.force);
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
bool BlockOnly(const zrfHandle& handle, const zrfWalk& walk) {
  if ((handle.view.pendingToc & TOC_INTERLEAVED) == 0 || handle.view.interleavedLength == 0) return false;
  for (const zrfFlushItem& item : walk.items) {
    if (item.inList) return false;
  }
  return true;
}

// Whether the objects of the last segment come back unchanged in order,
// place and kind, so that the segment may continue its channel list.
bool LastListContinues(const zrfFile& file, const zrfWalk& walk, bool blockOnly) {
  if (file.io.runningDataSize == 0 || file.writer.newObjectListRequested) return false;
  if (blockOnly && file.writer.lastSegmentInterleaved) return true;
  for (const zrfObj* previous : file.writer.lastWritten) {
    const auto it = walk.byTwin.find(previous);
    if (it == walk.byTwin.end() || it->second.second) return false;
    if (it->second.first != previous->lastPlace || !previous->lastHadRawData) return false;
  }
  return true;
}

std::vector<zrfRawPiece> RawPieces(const zrfHandle& handle, uint32_t toc, const zrfWalk& walk) {
  std::vector<zrfRawPiece> pieces;
  if ((toc & TOC_HAS_RAW_DATA) == 0) return pieces;
  if ((toc & TOC_INTERLEAVED) != 0) {
    if (handle.view.interleavedBlock != nullptr && handle.view.interleavedLength != 0) {
      // Reversed for a big-endian file by zrfSwapInterleaved, value by value.
      pieces.push_back({handle.view.interleavedBlock, handle.view.interleavedLength, zrfTypeU8, 1});
    }
    return pieces;
  }
  for (const zrfFlushItem& item : walk.items) {
    const zrfObj& obj = *item.obj;
    const std::vector<uint8_t>& raw = obj.PendingRaw();
    if (!item.inList || raw.empty()) continue;
    const zrfIdx& idx = *obj.LastIdx();
    pieces.push_back({raw.data(), raw.size(), idx.dataType, idx.elementSize});
    // A string channel's characters follow its offsets.
    const std::vector<uint8_t>& text = obj.PendingText();
    if (!text.empty()) pieces.push_back({text.data(), text.size(), zrfTypeString, 1});
  }
  return pieces;
}

uint8_t* SegmentBuffer(zrfHandle& handle, uint64_t length) {
  if (length > SIZE_MAX) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  // Grown to the largest segment and kept: steady flushes allocate nothing.
  if (handle.view.segmentBuffer.size() < length) {
    try {
      handle.view.segmentBuffer.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    } catch (const std::length_error&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    }
  }
  return handle.view.segmentBuffer.data();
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
  return std::find(file.writer.lastWritten.begin(), file.writer.lastWritten.end(), twin) != file.writer.lastWritten.end();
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
  for (zrfObj* twin : file.writer.lastWritten) {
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
  if (list.empty()) return;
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
    for (zrfObj* previous : file.writer.lastWritten) previous->writtenInLastSegment = false;
    file.writer.lastWritten.clear();
  }
  size_t listed = 0;
  for (const zrfFlushItem& item : walk.items) {
    const zrfChunkPlacement* placement = item.inList ? &placements[listed++] : nullptr;
    zrfObj& twin = *item.obj->twin;
    zrfHandOver(file, *item.obj, item.place, placement);
    if (!listGoesOn) {
      file.writer.lastWritten.push_back(&twin);
    } else {
      twin.writtenInLastSegment = WasWrittenInLastSegment(file, &twin);
    }
    // A channel that only stated its properties beside a block stays in the
    // list with its values.
    if (item.keepsListPlace) twin.lastHadRawData = true;
  }
}

// The object list the segment continues or starts, and whether its raw data
// is only a block that extends the last segment's list.
bool SettleObjectList(const zrfFile& file, const zrfHandle& handle, zrfWalk& walk) {
  const bool blockOnly = BlockOnly(handle, walk);
  if (!LastListContinues(file, walk, blockOnly)) {
    // A block without a list of its own would belong to no channel.
    if (blockOnly) zrfRaise(ZRF_ERR_SGMT_STATE);
    walk.newObjectList = true;
  } else if (blockOnly) {
    KeepListPlaces(file, walk);
  }
  return blockOnly;
}

// A forced flush states the metadata of every object anew.
void ClearMetaUnchanged(zrfHandle& handle) {
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    if (zrfObj* obj = handle.view.objects.At(id)) obj->metaUnchanged = false;
  }
}

// What a flush decided about the segment it writes.
struct zrfSegmentPlan {
  uint32_t toc = 0;
  uint32_t version = 0;
  bool bigEndian = false;
  bool interleaved = false;
  bool aligning = false;
  bool blockOnly = false;
  // The segment starts with a lead-in (and may carry metadata); else its
  // raw data is appended to the last segment.
  bool newLeadIn = false;
  zrfMetadataPlan meta;
  std::vector<zrfRawPiece> pieces;
  uint64_t rawLength = 0;
  uint64_t padding = 0;
  // Lead-in, metadata and padding: what goes to the index file as well.
  uint64_t headerLength = 0;
  uint64_t segmentLength = 0;
};

// The table of contents as pending, with the file's byte order.
uint32_t BaseToc(const zrfHandle& handle, bool bigEndian) {
  const uint32_t toc = handle.view.pendingToc & ~(TOC_NEW_OBJECT_LIST | TOC_HAS_METADATA | TOC_BIG_ENDIAN);
  return bigEndian ? toc | TOC_BIG_ENDIAN : toc;
}

// The padding that aligns the raw data, and the header and segment lengths.
void SetLengths(zrfSegmentPlan& plan, const zrfFile& file, bool aligned) {
  const uint64_t metaLength = plan.meta.bytes.size();
  plan.padding = plan.newLeadIn && metaLength != 0 && (aligned || plan.aligning)
                     ? zrfAlignmentPadding(file.io.runningDataSize, metaLength)
                     : 0;
  plan.headerLength = plan.newLeadIn ? LEAD_IN_SIZE + metaLength + plan.padding : 0;
  plan.segmentLength = plan.headerLength + plan.rawLength;
}

// Builds the metadata and decides the segment's contents and lengths.
zrfSegmentPlan PlanSegment(const zrfHandle& handle, zrfWalk& walk, bool blockOnly, bool aligned,
                           zrfRawFollows rawFollows) {
  const zrfFile& file = *handle.file;
  zrfSegmentPlan plan;
  plan.bigEndian = !file.format.littleEndian;
  plan.blockOnly = blockOnly;
  plan.toc = BaseToc(handle, plan.bigEndian);
  plan.meta = zrfBuildMetadata(walk.items, walk.newObjectList, plan.bigEndian);
  if (!plan.meta.bytes.empty()) {
    plan.toc |= TOC_HAS_METADATA;
    if (walk.newObjectList) plan.toc |= TOC_NEW_OBJECT_LIST;
  }

  plan.pieces = RawPieces(handle, plan.toc, walk);
  for (const zrfRawPiece& p : plan.pieces) plan.rawLength += p.size;
  if (plan.rawLength == 0 && rawFollows == zrfRawFollows::No) plan.toc &= ~TOC_HAS_RAW_DATA;

  plan.version = zrfVersionOf(file);
  plan.interleaved = (plan.toc & TOC_INTERLEAVED) != 0;
  plan.aligning = zrfIsAligningStorage(file);
  plan.newLeadIn = plan.version < kVersionWithAppend || (plan.toc & TOC_HAS_METADATA) != 0 ||
                   plan.interleaved != file.writer.lastSegmentInterleaved || file.io.runningDataSize == 0 ||
                   (plan.aligning && !handle.view.hasWritten);
  SetLengths(plan, file, aligned);
  return plan;
}

// A segment that would say nothing: neither file changes.
bool SaysNothing(const zrfSegmentPlan& plan, zrfRawFollows rawFollows) {
  return plan.meta.bytes.empty() && plan.rawLength == 0 && (!plan.newLeadIn || rawFollows == zrfRawFollows::No);
}

// Where the last segment started in both files before this flush.
struct zrfLastStarts {
  uint64_t data;
  uint64_t index;
};

// Lead-in, metadata and padding of a new segment. The segment before is
// patched first and the last segment starts move to the new one.
void PutHeader(zrfFile& file, uint8_t* out, const zrfSegmentPlan& plan) {
  file.FlushNextSgmtOffset(true);
  file.writer.lastSegmentStart = file.io.runningDataSize;
  file.writer.lastIndexSegmentStart = file.io.runningIndexSize;
  const uint64_t metaLength = plan.meta.bytes.size();
  zrfEncodeLeadIn(out, plan.toc, plan.version, plan.segmentLength, metaLength + plan.padding);
  if (plan.version >= kVersionWithAppend) {
    zrfEncodeNextSegmentOffset(out + NEXT_SEGMENT_OFFSET_POS, SEGMENT_UNFINISHED, plan.bigEndian);
  }
  if (metaLength) std::memcpy(out + LEAD_IN_SIZE, plan.meta.bytes.data(), metaLength);
  std::memset(out + LEAD_IN_SIZE + metaLength, 0, static_cast<size_t>(plan.padding));
}

// Assembles the whole segment in the handle's segment buffer.
uint8_t* AssembleSegment(zrfHandle& handle, const zrfWalk& walk, const zrfSegmentPlan& plan) {
  zrfFile& file = *handle.file;
  uint8_t* out = SegmentBuffer(handle, plan.segmentLength);
  if (plan.newLeadIn) PutHeader(file, out, plan);
  uint8_t* raw = out + plan.headerLength;
  zrfCopyRaw(raw, plan.pieces, plan.bigEndian);
  if (plan.bigEndian && plan.interleaved) {
    zrfSwapInterleaved(raw, plan.rawLength, BlockList(file, walk, plan.blockOnly));
  }
  return out;
}

// Writes the header to the index file and the segment to the data file.
// Nothing of a segment that fails counts as written: both files are cut
// back, the writer's positions restored, and the data stays pending.
void WriteToFiles(zrfFile& file, uint8_t* out, const zrfSegmentPlan& plan, const zrfLastStarts& previous) {
  if (!plan.newLeadIn) file.MarkLastSegmentUnfinished();
  const uint64_t segmentStart = file.io.runningDataSize;
  const uint64_t indexEnd = file.io.runningIndexSize;
  zrfMutexLock io(file.lockA);
  try {
    if (file.HasIndexFile() && plan.headerLength != 0) {
      file.SeekIndex(0, SEEK_END);
      file.WriteIndex(out, plan.headerLength);
    }
    file.SeekData(0, SEEK_END);
    file.WriteData(out, plan.segmentLength);
  } catch (const zrfException&) {
    file.CutBack(segmentStart, indexEnd);
    file.io.runningIndexSize = indexEnd;
    if (plan.newLeadIn) {
      // The segment before is the last one again, and patched now.
      file.writer.lastSegmentStart = previous.data;
      file.writer.lastIndexSegmentStart = previous.index;
      file.writer.lastSegmentPatched = previous.data != file.io.runningDataSize;
    }
    throw;
  }
}

// The file's writer state after the segment: what its next segment offset
// holds, its interleaved bit and version, and that every other handle is
// outdated now.
void NoteFileWritten(zrfHandle& handle, const zrfSegmentPlan& plan) {
  zrfFile& file = *handle.file;
  if (plan.newLeadIn) {
    file.NoteNextOffset(plan.version >= kVersionWithAppend ? SEGMENT_UNFINISHED
                                                           : plan.segmentLength - LEAD_IN_SIZE);
  }
  if (plan.aligning) file.FlushNextSgmtOffset(false);
  file.writer.lastSegmentInterleaved = plan.interleaved;
  if (file.format.version == 0) file.format.version = plan.version;
  handle.view.hasWritten = true;
  for (zrfHandle* other : file.handles) {
    if (other != &handle) other->view.outdated = true;
  }
  handle.view.outdated = false;
  for (zrfPropAbs* p : plan.meta.carried) p->MarkSaved();
}

// Hands the written objects and the places of their values over to the
// file model, then empties the handle's buffer.
void HandOverSegment(zrfHandle& handle, const zrfWalk& walk, const zrfSegmentPlan& plan, uint64_t segmentStart) {
  zrfFile& file = *handle.file;
  const uint64_t rawStart = segmentStart + plan.headerLength;
  const std::vector<zrfChunkPlacement> placements =
      Placements(ListOf(walk), plan.interleaved, rawStart, plan.rawLength);
  const bool listGoesOn = !plan.newLeadIn || (plan.blockOnly && (plan.toc & TOC_NEW_OBJECT_LIST) == 0);
  const std::vector<zrfObj*> extended = plan.blockOnly && listGoesOn ? LastList(file) : std::vector<zrfObj*>();
  NoteWrittenList(file, walk, placements, listGoesOn);
  PlaceBlockInLastList(extended, rawStart, plan.rawLength);
  file.writer.newObjectListRequested = false;
  zrfAdvNoteSegment(handle, plan.toc, plan.newLeadIn, rawStart);
  zrfBufferReset(handle);
}

void WriteSegment(zrfHandle& handle, uint32_t mode, bool aligned, zrfRawFollows rawFollows) {
  zrfFile& file = *handle.file;
  const zrfForceScope forceScope(handle, mode != ZRF_FLUSH_NORMAL || (handle.view.pendingToc & TOC_INTERLEAVED) != 0);
  zrfCheckRenameTargets(handle);
  zrfWalk walk = Walk(file, handle);
  if (walk.writers == 0 && !handle.view.force) return;
  CheckHandOver(walk);
  const bool blockOnly = SettleObjectList(file, handle, walk);
  if (handle.view.force) ClearMetaUnchanged(handle);

  const zrfSegmentPlan plan = PlanSegment(handle, walk, blockOnly, aligned, rawFollows);
  if (SaysNothing(plan, rawFollows)) {
    // Reset all the same, as after every forced flush.
    zrfBufferReset(handle);
    return;
  }
  const zrfLastStarts previous{file.writer.lastSegmentStart, file.writer.lastIndexSegmentStart};
  uint8_t* out = AssembleSegment(handle, walk, plan);
  const uint64_t segmentStart = file.io.runningDataSize;
  WriteToFiles(file, out, plan, previous);
  NoteFileWritten(handle, plan);
  HandOverSegment(handle, walk, plan, segmentStart);
}

void ForceToDisk(zrfFile& file) {
  if (!zrfIsAligningStorage(file)) file.FlushNextSgmtOffset(false);
  zrfMutexLock io(file.lockA);
  file.FlushData();
  file.FlushIndex();
}

}  // namespace

void zrfFlush(zrfHandle& handle, uint32_t mode, bool aligned, zrfRawFollows rawFollows) {
  if (handle.HasApiFlag(ZRF_API_FLAG_NO_READ_ONLY_FLUSH) && handle.readOnly) {
    zrfRaise(ZRF_ERR_READ_ONLY);
  }
  if (handle.view.writeMode) WriteSegment(handle, mode, aligned, rawFollows);
  if (mode >= ZRF_FLUSH_ALL_TO_DISK) ForceToDisk(*handle.file);
  if (!handle.advanced && !zrfHasPendingChanges(handle)) handle.view.writeMode = false;
}
