#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class zrfFile;
class zrfSegmentMerger;

// What a walk leaves behind for walking on later from where it ended
// (zrfWalkOn): its segment merger, where the last complete segment it
// merged ends in the data file, and a sample of the segments it met as the
// data file held them: the first, the last complete one, and one at or
// after each power of two times kSampleStart bytes in between, each by its
// lead-in and the first kMetadataSample bytes of its metadata. A writer
// that starts the file again with the same layout writes the same lead-ins;
// the metadata (names, properties, start times) tells the runs apart. A walk can
// go on when it merged at least one segment and nothing after the last
// complete one (no segment cut short by the end of the file), was not a
// piece's, did not find the index file out of step, and took no object
// deeper than a channel out of the model.
class zrfWalkState {
 public:
  static constexpr uint64_t kSampleStart = 4096;
  static constexpr uint64_t kMetadataSample = 4096;

  zrfWalkState();
  ~zrfWalkState();
  zrfWalkState(const zrfWalkState&) = delete;
  zrfWalkState& operator=(const zrfWalkState&) = delete;

  // Before a walk from the start: a merger of its own. A state that is
  // not kept for later (`kept` clear) reads no lead-ins at the end.
  void Start(zrfFile& file, bool numberClashes, bool kept);
  // The merger took the segment whose lead-in starts at `segmentStart` in
  // the data file and whose successor starts at `next`.
  void Merged(uint64_t segmentStart, uint64_t next, bool cutShort);
  // Merged() of `count` whole segments laid end to end, `stride` bytes
  // each, the first starting at `first`.
  void MergedEvenly(uint64_t first, uint64_t stride, uint64_t count);
  // At the end of the walk, after the merger's end; reads the sampled
  // lead-ins from the data file.
  void Ended(zrfFile& file, bool piece);

  bool CanGoOn() const { return canGoOn_; }
  // Where the data file's last complete segment ends.
  uint64_t dataEnd() const { return dataEnd_; }
  // Whether the data file still holds the sampled segment heads.
  bool LeadInsUnchanged(zrfFile& file) const;
  // Whether the file's model holds as many objects as the walk left there
  // (nothing was added to it since), none linked to a twin or with
  // scalers built.
  bool ModelAsLeft(const zrfFile& file) const;

  std::unique_ptr<zrfSegmentMerger> merger;

 private:
  bool ReadLeadIns(zrfFile& file, std::vector<uint8_t>& bytes) const;
  // Appends the lead-in at `at` and the start of its metadata; false when
  // they cannot be read.
  static bool ReadSegmentHead(zrfFile& file, uint64_t at, std::vector<uint8_t>& bytes);

  bool kept_ = false;
  bool canGoOn_ = false;
  bool cut_ = false;
  uint64_t dataEnd_ = 0;
  uint64_t lastLeadIn_ = 0;
  uint64_t nextSample_ = 0;
  std::vector<uint64_t> sampled_;  // lead-in starts, the last complete one not among them
  std::vector<uint8_t> leadIns_;   // the heads of those segments and of the last complete one
  uint64_t objectSlots_ = 0;
  uint64_t objectCount_ = 0;
};
