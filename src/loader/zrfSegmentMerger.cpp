/*
 * Turns a file's segments, fed in file order, into model objects, properties and raw data indexes.
 * A segment with metadata is decoded against the indexes stated earlier, merged into the objects,
 * used to rebuild the channel list, and then has its chunks placed before its renames apply. A
 * segment without metadata goes straight to chunk placement and reuses the list, layout and vorex_
 * chunk left by the last one with metadata, so order matters. Placement first tries to extend the
 * run an object already ends in and otherwise adds an index. Finish closes the sequence and hands
 * state over to the file.
 */
#include "loader/zrfSegmentMerger.h"

#include <limits>
#include <typeinfo>
#include <utility>

#include "base/zrfThrow.h"
#include "format/zrfChannelList.h"
#include "format/zrfChunkLayout.h"
#include "format/zrfMetadata.h"
#include "format/zrfPartialChunk.h"
#include "format/zrfRenameRule.h"
#include "format/zrfVorexIdx.h"
#include "loader/zrfDeeperObjects.h"
#include "loader/zrfLoadRenames.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "format/zrfObjPath.h"
#include "model/zrfPropFactory.h"
#include "format/zrfTypeTable.h"

namespace {

const char kScalingStatus[] = "KX_Scaling_Status";
const char kScaled[] = "scaled";

// Raises ZRF_ERR_TOO_LARGE instead of dropping the upper bits: 4294967295 passes, 4294967296 does
// not.
uint32_t ToU32(uint64_t value) {
  if (value > std::numeric_limits<uint32_t>::max()) zrfRaise(ZRF_ERR_TOO_LARGE);
  return static_cast<uint32_t>(value);
}

// Device channels also learn how many samples each raw buffer holds per
// chunk; their readers take the buffers apart with it.
void SetBufferCounts(zrfIdx& idx, const zrfVorexChunk& chunk) {
  if (typeid(idx) == typeid(zrfIdx)) return;  // the common case, without a cast
  auto* vorex = dynamic_cast<zrfVorexIdx*>(&idx);
  if (vorex == nullptr) return;
  vorex->bufferRecordCounts.clear();
  // A format-changing channel takes its counts from the chunk; otherwise each raw buffer gets the
  // index's own valuesPerChunk, so three raw widths and 1000 values give 1000, 1000, 1000. The
  // caller must therefore have set valuesPerChunk first.
  if (chunk.formatChanging && zrfIsFormatChangingChannel(*vorex)) {
    for (uint64_t count : chunk.bufferCounts) vorex->bufferRecordCounts.push_back(ToU32(count));
  } else {
    vorex->bufferRecordCounts.assign(vorex->rawWidths.size(), ToU32(vorex->valuesPerChunk));
  }
}

}  // namespace

zrfSegmentMerger::zrfSegmentMerger(zrfFile& file, bool piece, bool numberClashes)
    : file_(file), piece_(piece), numberClashes_(numberClashes) {}

// Defined here because the header only declares zrfIdx, and destroying the unique_ptr members
// needs the complete type.
zrfSegmentMerger::~zrfSegmentMerger() = default;

// Answers the decoder's question for an earlier index of the path, or null when there is none.
// lastStated_ is updated after decoding, so the answer comes from earlier segments. The pointer is
// borrowed from the map that holds the index.
const zrfIdx* zrfSegmentMerger::Previous(const std::string& path) const {
  auto carried = [&]() -> const zrfIdx* {
    if (!piece_ || file_.piece.carriedIndexes == nullptr) return nullptr;
    auto it = file_.piece.carriedIndexes->find(path);
    return it == file_.piece.carriedIndexes->end() ? nullptr : it->second.get();
  };
  auto stated = [&]() -> const zrfIdx* {
    auto it = lastStated_.find(path);
    return it == lastStated_.end() ? nullptr : it->second.get();
  };
  // Objects deeper than a channel look in the carried indexes before their
  // own table, the others after the model.
  if (zrfPathHasThirdComponent(path)) {
    if (const zrfIdx* idx = carried()) return idx;
    return stated();
  }
  if (const zrfIdx* idx = stated()) return idx;
  return carried();
}

void zrfSegmentMerger::Segment(const zrfLeadIn& leadIn, const uint8_t* metadata, bool newList,
                               const zrfRawRegion& region, bool cutShort) {
  newList = newList || (piece_ && firstSegment_);
  firstSegment_ = false;
  if (metadata == nullptr) {
    PlaceChunks(leadIn, region, cutShort);
  } else {
    SegmentWithMetadata(leadIn, metadata, newList, region, cutShort);
  }
}

// Places segments singly until one is taken whole by the existing runs, then extends those runs in
// one step. With count 5, if the first segment starts new indexes and the second continues them,
// done is 2 and each run grows by the remaining 3 chunks.
void zrfSegmentMerger::SameSegments(const zrfLeadIn& leadIn, const zrfRawRegion& first, uint64_t stride,
                                    uint64_t count) {
  firstSegment_ = false;
  zrfRawRegion region = first;
  for (uint64_t done = 0; done < count;) {
    const bool taken = PlaceChunks(leadIn, region, false);
    ++done;
    region.start += stride;
    region.end += stride;
    // The layout, the stated indexes and the runs' shapes stay as they are:
    // each following segment only moves its chunks one stride on.
    if (taken && done < count && RunsEndAt(region.start)) {
      for (const ListEntry& entry : list_) entry.target->LastIdx()->chunkCount += count - done;
      return;
    }
  }
}

// Call it only after PlaceChunks returned true: that guarantees that each entry has a target with
// a last index and that layout_ matches the list. SameSegments has already moved region.start on,
// so this tests the next segment's position.
bool zrfSegmentMerger::RunsEndAt(uint64_t start) const {
  for (size_t k = 0; k < list_.size(); ++k) {
    if (!zrfRunEndsAt(*list_[k].target->LastIdx(), start + layout_.places[k].offset)) return false;
  }
  return true;
}

void zrfSegmentMerger::SegmentWithMetadata(const zrfLeadIn& leadIn, const uint8_t* metadata, bool newList,
                                           const zrfRawRegion& region, bool cutShort) {
  const bool swap = leadIn.BigEndian();
  zrfMetadata decoded = zrfDecodeMetadata(
      metadata, leadIn.rawDataOffset, swap,
      [this](const std::string& path) { return Previous(path); });

  // These are borrowed pointers into decoded, used up before RebuildList moves the indexes out.
  // The interleaved flag is set here so that both the lastStated_ clones and the list entries
  // carry it.
  std::vector<const zrfIdx*> stated;
  for (zrfObjEntry& entry : decoded.objects) {
    if (!entry.idx) continue;
    entry.idx->interleaved = leadIn.Has(TOC_INTERLEAVED);
    stated.push_back(entry.idx.get());
  }
  vorex_ = zrfComputeVorexChunk(stated);

  // Objects must exist before PlaceChunks, since Target raises for an unknown path.
  for (const zrfObjEntry& entry : decoded.objects) MergeObject(entry, swap);
  // Cloning has to come before RebuildList, which takes the indexes out of decoded and leaves null
  // behind.
  for (const zrfObjEntry& entry : decoded.objects) {
    if (entry.idx) lastStated_[entry.path] = entry.idx->Clone();
  }
  RebuildList(decoded, newList);
  PlaceChunks(leadIn, region, cutShort);
  // Renames come last because the metadata, the list and the chunk placement of this segment all
  // still use the old paths.
  ApplyRenames(decoded);
}

// Finds or creates the object, then adds the entry's properties to it. Target must pick between
// deeper_ and the model by the same path test, or it would miss objects created here.
void zrfSegmentMerger::MergeObject(const zrfObjEntry& entry, bool swap) {
  zrfObjLookUp& table = zrfPathHasThirdComponent(entry.path) ? deeper_ : file_.model;
  uint64_t id = table.FindId(entry.path);
  if (id == zrfObjLookUp::npos) {
    auto obj = std::make_unique<zrfObj>(entry.path, &file_);
    obj->level = zrfObjLevel(entry.path);
    id = table.Add(std::move(obj));
  }
  zrfObj& obj = table.ById(id);
  obj.inFile = true;
  for (const zrfPropEntry& prop : entry.props) {
    zrfCursor value(prop.value, prop.valueSize);
    std::unique_ptr<zrfPropAbs> created = zrfCreateProp(prop.name, prop.type, value, true, swap);
    // The file model holds what the file states: nothing there is unwritten.
    created->MarkSaved();
    // The flag changes only when the segment states this property: "scaled" sets it, another
    // string clears it, and a segment without the property leaves the earlier value.
    if (prop.type == zrfTypeString && prop.name == kScalingStatus) {
      obj.scaled = zrfPropEntryString(prop, swap) == kScaled;
    }
    obj.PutProp(std::move(created));
  }
}

void zrfSegmentMerger::RebuildList(zrfMetadata& metadata, bool newList) {
  // The views point into the paths of list_, which must stay untouched until the merge below has
  // returned.
  std::vector<std::string_view> previous;
  previous.reserve(list_.size());
  for (const ListEntry& entry : list_) previous.push_back(entry.path);
  std::vector<zrfListedObject> listed;
  listed.reserve(metadata.objects.size());
  for (const zrfObjEntry& entry : metadata.objects) listed.push_back({entry.path, entry.HasData()});

  const std::vector<zrfListSource> sources = zrfMergeChannelList(previous, listed, newList);
  std::vector<ListEntry> next;
  next.reserve(sources.size());
  for (const zrfListSource& source : sources) {
    ListEntry entry;
    if (source.fromMetadata) {
      zrfObjEntry& stated = metadata.objects[source.index];
      if (!stated.idx) zrfRaise(ZRF_ERR_INVALID_OBJECT);
      // The path is copied, not moved, because ApplyRenames still reads it from the metadata. The
      // index is moved, so a second source naming the same entry would raise above.
      entry.path = stated.path;
      entry.idx = std::move(stated.idx);
    } else {
      // A carried-over entry keeps its looked-up object and its placed copy; one from the metadata
      // starts without either.
      entry = std::move(list_[source.index]);
    }
    next.push_back(std::move(entry));
  }
  list_ = std::move(next);
  // channels_ may still point at indexes that were freed with the old list, so the layout has to
  // be computed anew before use.
  layoutValid_ = false;
}

zrfObj& zrfSegmentMerger::Target(const std::string& path) {
  zrfObjLookUp& table = zrfPathHasThirdComponent(path) ? deeper_ : file_.model;
  const uint64_t id = table.FindId(path);
  if (id == zrfObjLookUp::npos) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  return table.ById(id);
}

// On true the run has already been extended and nothing more may be added for this chunk. False
// leaves the work to AddChunks, as for an entry whose object is not looked up yet, an object
// without an index or one with a twin.
bool zrfSegmentMerger::TakesNextChunk(ListEntry& entry, uint64_t position, uint64_t valueStride,
                                      bool interleaved) {
  zrfObj* obj = entry.target;
  zrfIdx* last = obj != nullptr ? obj->LastIdx() : nullptr;
  return last != nullptr && obj->twin == nullptr &&
         zrfContinueRun(*last, *entry.idx, position, entry.idx->valuesPerChunk, valueStride, interleaved);
}

void zrfSegmentMerger::AddChunks(ListEntry& entry, uint64_t position, uint64_t valuesPerChunk,
                                 uint64_t chunkStride, uint64_t chunkCount, uint64_t valueStride,
                                 bool interleaved) {
  // The lookup is kept for later segments until ApplyRenames clears it.
  if (entry.target == nullptr) entry.target = &Target(entry.path);
  zrfObj& obj = *entry.target;
  // A channel without chunks in the segment still learns its data type.
  if (chunkCount == 0 && !obj.Indexes().empty()) return;
  // The working copy is made once and reused; the fields that vary by segment are overwritten
  // below. Its chunks are described by one position, stride and count, so the listed kind and the
  // per-chunk lists are dropped.
  if (!entry.placed) {
    entry.placed = entry.idx->Clone();
    if (entry.placed->kind == zrfIdx::kListedChunks) entry.placed->kind = zrfIdx::kEqualChunks;
    entry.placed->chunkPositions.clear();
    entry.placed->valueStrides.clear();
  }
  zrfIdx& idx = *entry.placed;
  const zrfIdx& stated = *entry.idx;
  idx.valuesPerChunk = valuesPerChunk;
  // The stated byte size holds only for the stated value count. If 100 values take 800 bytes, a
  // full chunk keeps 800 while a partial one of 40 values gets 0.
  idx.bytesPerChunk = valuesPerChunk == stated.valuesPerChunk ? stated.bytesPerChunk : 0;
  idx.interleaved = interleaved;
  idx.chunkPosition = position;
  idx.chunkStride = chunkStride;
  idx.chunkCount = chunkCount;
  idx.valueStride = valueStride;
  SetBufferCounts(idx, vorex_);
  zrfAddLoadedIdx(obj, idx);
}

const zrfChunkLayout& zrfSegmentMerger::ComputeLayout(bool interleaved) {
  channels_.clear();
  channels_.reserve(list_.size());
  for (const ListEntry& entry : list_) channels_.push_back(entry.idx.get());
  // Cleared first so that a computation that throws does not leave an old layout marked valid.
  layoutValid_ = false;
  layout_ = zrfComputeChunkLayout(channels_, interleaved);
  layoutValid_ = true;
  layoutInterleaved_ = interleaved;
  return layout_;
}

bool zrfSegmentMerger::PlaceChunks(const zrfLeadIn& leadIn, const zrfRawRegion& region,
                                   bool cutShort) {
  if (list_.empty()) return true;
  const bool interleaved = leadIn.Has(TOC_INTERLEAVED);
  const zrfChunkLayout& layout = Layout(interleaved);
  const std::vector<const zrfIdx*>& channels = channels_;
  const uint64_t chunkSize = layout.chunkSize != 0 ? layout.chunkSize : vorex_.chunkSize;
  zrfChunkCount chunks = zrfCountChunks(leadIn, region.Length(), chunkSize);
  // Of a segment that was never finished only its whole chunks are known.
  // A finished one that the file cuts off keeps the values that are there.
  const bool cutOff = cutShort && !leadIn.Unfinished();
  // Three cases follow: a segment that is not cut short keeps its remainder as a partial chunk, a
  // finished one cut by the file's end goes through zrfComputeCutChunk, and an unfinished one
  // loses the remainder.
  if (cutShort && !cutOff) chunks.remainder = 0;

  // SameSegments adds exactly one chunk per further segment, so a segment with several chunks or a
  // remainder must not report success.
  bool allTaken = chunks.whole == 1 && chunks.remainder == 0;
  for (size_t k = 0; k < list_.size(); ++k) {
    const zrfIdx& stated = *list_[k].idx;
    // Interleaved values of a channel lie one row apart: a chunk of 800 bytes with 100 values
    // gives a stride of 8. Contiguous data and channels without values get 0, which also avoids
    // dividing by zero.
    const uint64_t valueStride =
        interleaved && stated.valuesPerChunk != 0 ? chunkSize / stated.valuesPerChunk : 0;
    const uint64_t position = region.start + layout.places[k].offset;
    if (chunks.whole == 1 && TakesNextChunk(list_[k], position, valueStride, interleaved)) continue;
    allTaken = false;
    AddChunks(list_[k], position, stated.valuesPerChunk, chunkSize, chunks.whole, valueStride, interleaved);
  }

  if (chunks.remainder == 0) return allTaken;
  const zrfPartialChunk partial =
      cutOff ? zrfComputeCutChunk(channels, layout, chunks.remainder, interleaved)
             : zrfComputePartialChunk(channels, chunkSize, chunks.remainder, interleaved);
  // The partial chunk follows the whole ones: with a region starting at 1000 and two chunks of 800
  // bytes it starts at 2600, and a channel at offset 80 in it at 2680.
  const uint64_t start = region.start + chunks.whole * chunkSize;
  for (size_t k = 0; k < list_.size(); ++k) {
    if (partial.counts[k] == 0) continue;
    const zrfChannelPlace& place = partial.layout.places[k];
    AddChunks(list_[k], start + place.offset, partial.counts[k], partial.layout.chunkSize, 1,
              interleaved ? place.valueStride : 0, interleaved);
  }
  return false;
}

void zrfSegmentMerger::ApplyRenames(const zrfMetadata& metadata) {
  std::vector<zrfRename> renames;
  for (const zrfObjEntry& entry : metadata.objects) {
    if (std::optional<zrfRename> rename =
            zrfRenameOfEntry(entry.path, entry.newGroupName, entry.newChannelName)) {
      renames.push_back(std::move(*rename));
    }
  }
  // Returning early keeps the cached targets, which are reset only when objects may have moved.
  if (renames.empty()) return;
  const std::vector<zrfRename> applied =
      zrfApplyLoadedRenames(file_.model, zrfOrderRenames(std::move(renames)), numberClashes_);
  file_.indexUse.appliedRenames.insert(file_.indexUse.appliedRenames.end(), applied.begin(), applied.end());

  // The channel list and the stated indexes follow the objects to their new
  // paths; objects deeper than a channel do not move.
  for (ListEntry& entry : list_) entry.target = nullptr;
  // Follows the renames as applied, which can differ from those requested when clashes are
  // numbered. They run in order, so a path moved by one rename is seen under its new name by the
  // next.
  for (const zrfRename& rename : applied) {
    for (ListEntry& entry : list_) {
      if (zrfPathHasThirdComponent(entry.path)) continue;
      if (std::optional<std::string> moved = zrfApplyRename(rename, entry.path)) {
        entry.path = std::move(*moved);
      }
    }
    // Moved indexes wait outside the map: inserted during the loop, one could land ahead of the
    // iterator and be renamed twice. They go back before the next rename, replacing an index
    // already stored under the new path.
    std::vector<std::pair<std::string, std::unique_ptr<zrfIdx>>> movedIdx;
    for (auto it = lastStated_.begin(); it != lastStated_.end();) {
      std::optional<std::string> moved;
      if (!zrfPathHasThirdComponent(it->first)) moved = zrfApplyRename(rename, it->first);
      if (moved) {
        movedIdx.emplace_back(std::move(*moved), std::move(it->second));
        it = lastStated_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& entry : movedIdx) lastStated_[entry.first] = std::move(entry.second);
  }
}

void zrfSegmentMerger::Finish() {
  zrfSkipDeeperObjects(file_, deeper_);
  // This empties lastStated_ into the file, so no further segment may be merged afterwards.
  if (piece_) file_.piece.statedIndexes = std::move(lastStated_);
  file_.writer.lastWritten.clear();
  for (uint64_t id = 0; id < file_.model.IdLimit(); ++id) {
    // Ids can have gaps, hence the null check.
    if (zrfObj* obj = file_.model.At(id)) obj->writtenInLastSegment = false;
  }
}
