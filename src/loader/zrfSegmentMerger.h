#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format/zrfChunkLayout.h"
#include "format/zrfLeadIn.h"
#include "format/zrfRawRegion.h"
#include "format/zrfVorexChunk.h"
#include "model/zrfObjLookUp.h"

class zrfFile;
class zrfIdx;
struct zrfMetadata;
struct zrfObjEntry;

// Brings the segments of a file, one after another, into the file's model:
// objects and their properties from each segment's metadata, renames, the
// segment's channel list, and for every channel of that list the raw data
// index of the chunks the segment holds (file positions, strides, counts).
class zrfSegmentMerger {
 public:
  // `piece`: the file is a piece of a larger one (its first segment starts
  // a new channel list; unknown "same as previous" indexes come from the
  // file's carried indexes). `numberClashes`: renames onto a path that
  // exists take a numbered variant instead of failing.
  zrfSegmentMerger(zrfFile& file, bool piece, bool numberClashes);
  ~zrfSegmentMerger();
  zrfSegmentMerger(const zrfSegmentMerger&) = delete;
  zrfSegmentMerger& operator=(const zrfSegmentMerger&) = delete;

  // One segment. `metadata` holds its raw data offset bytes, or is null
  // when the segment has none; `region` is its raw data in the data file.
  // `cutShort`: the segment is unfinished or runs past the end of the data
  // file, so only its whole chunks count.
  void Segment(const zrfLeadIn& leadIn, const uint8_t* metadata, bool newList,
               const zrfRawRegion& region, bool cutShort);
  // `count` whole segments without metadata, all with the lead-in
  // `leadIn`, laid end to end: the first with the raw data `first`, each
  // next one `stride` bytes after the one before. The same as `count`
  // calls of Segment, but once the list's runs take one such segment the
  // rest are added to them at once.
  void SameSegments(const zrfLeadIn& leadIn, const zrfRawRegion& first, uint64_t stride, uint64_t count);

  // After the last segment: objects deeper than a channel leave the model
  // (with the channels above them), and no object counts as written in the
  // last segment.
  void Finish();

 private:
  // A place of the segment's channel list: the channel and its index as
  // the segment states it (before any chunk is placed). The object and a
  // copy of the index that each segment's chunks are placed in are looked
  // up and made once per list, not once per segment.
  struct ListEntry {
    std::string path;
    std::unique_ptr<zrfIdx> idx;
    zrfObj* target = nullptr;
    std::unique_ptr<zrfIdx> placed;
  };

  // Segment() of a segment with metadata; the one without only places its
  // chunks, on a path kept short.
  void SegmentWithMetadata(const zrfLeadIn& leadIn, const uint8_t* metadata, bool newList,
                           const zrfRawRegion& region, bool cutShort);
  const zrfIdx* Previous(const std::string& path) const;
  void MergeObject(const zrfObjEntry& entry, bool swap);
  void RebuildList(zrfMetadata& metadata, bool newList);
  // True when the list's every chunk continued its object's run (or the
  // list is empty).
  bool PlaceChunks(const zrfLeadIn& leadIn, const zrfRawRegion& region, bool cutShort);
  // Whether every entry's run, as PlaceChunks left it, would take the
  // chunk of a segment like the last whose raw data starts at `start`.
  bool RunsEndAt(uint64_t start) const;
  // The segment's one chunk continues the run the entry's object ends in
  // (zrfContinueRun): the run took it. Needs the entry's object looked up.
  bool TakesNextChunk(ListEntry& entry, uint64_t position, uint64_t valueStride, bool interleaved);
  void AddChunks(ListEntry& entry, uint64_t position, uint64_t valuesPerChunk,
                 uint64_t chunkStride, uint64_t chunkCount, uint64_t valueStride, bool interleaved);
  void ApplyRenames(const zrfMetadata& metadata);
  zrfObj& Target(const std::string& path);
  // The chunk layout of the list, worked out once per list.
  const zrfChunkLayout& Layout(bool interleaved) {
    return layoutValid_ && layoutInterleaved_ == interleaved ? layout_ : ComputeLayout(interleaved);
  }
  const zrfChunkLayout& ComputeLayout(bool interleaved);

  zrfFile& file_;
  bool piece_;
  bool numberClashes_;
  bool firstSegment_ = true;
  std::vector<ListEntry> list_;
  // The list's indexes in list order and their layout; valid while
  // layoutValid_, for the interleaving layoutInterleaved_.
  std::vector<const zrfIdx*> channels_;
  zrfChunkLayout layout_;
  bool layoutValid_ = false;
  bool layoutInterleaved_ = false;
  // The last index each path stated, as stated: what "same as previous"
  // refers to. The model's own last index may have been coalesced with
  // earlier ones or cut to a partial chunk.
  std::map<std::string, std::unique_ptr<zrfIdx>> lastStated_;
  // Chunk of device raw data of the last segment with metadata.
  zrfVorexChunk vorex_;
  // Objects deeper than a channel, kept apart from the model.
  zrfObjLookUp deeper_;
};
