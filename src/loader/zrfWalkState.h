#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class zrfFile;
class zrfSegmentMerger;

// What a walk leaves behind for walking on later from where it ended
// (zrfWalkOn): its segment merger, where the last complete segment it
// merged ends in the data file, a sample of the lead-ins it met as the data
// file held them (the first, the last complete one, and one at or after
// each power of two times kSampleStart bytes in between), and the metadata
// of every segment that has some: a writer that empties the file in place
// and writes it again with the same layout leaves every lead-in where it
// was, while a name or a property may differ. A walk whose metadata is
// larger than kMaxKeptMetadata (or spread over more than kMaxKeptSpans
// segments) keeps none and cannot go on: checking it would cost more than
// walking again. A walk can
// go on when it merged at least one segment and nothing after the last
// complete one (no segment cut short by the end of the file), was not a
// piece's, did not find the index file out of step, and took no object
// deeper than a channel out of the model.
class zrfWalkState {
 public:
  static constexpr uint64_t kSampleStart = 4096;
  static constexpr uint64_t kMaxKeptMetadata = uint64_t{1} << 20;
  static constexpr uint64_t kMaxKeptSpans = 4096;
  // Lead-ins and metadata checked again are read together when they lie
  // this close (reading the gap costs less than another read), up to
  // kMaxJoinedRead bytes a read.
  static constexpr uint64_t kJoinGap = 4096;
  static constexpr uint64_t kMaxJoinedRead = uint64_t{1} << 16;

  zrfWalkState();
  ~zrfWalkState();
  zrfWalkState(const zrfWalkState&) = delete;
  zrfWalkState& operator=(const zrfWalkState&) = delete;

  // Before a walk from the start: a merger of its own. A state that is
  // not kept for later (`kept` clear) reads no lead-ins at the end.
  void Start(zrfFile& file, bool numberClashes, bool kept);
  // The merger took the segment whose lead-in starts at `segmentStart` in
  // the data file and whose successor starts at `next`, with its
  // `metadataLength` bytes of metadata (null: none).
  void Merged(uint64_t segmentStart, uint64_t next, bool cutShort, const uint8_t* metadata = nullptr,
              uint64_t metadataLength = 0);
  // Merged() of `count` whole segments laid end to end, `stride` bytes
  // each, the first starting at `first`.
  void MergedEvenly(uint64_t first, uint64_t stride, uint64_t count);
  // At the end of the walk, after the merger's end; reads the sampled
  // lead-ins from the data file. A failure to read them gives up walking
  // on later and leaves the walk as it is.
  void Ended(zrfFile& file, bool piece);

  bool CanGoOn() const { return canGoOn_; }
  // Where the data file's last complete segment ends.
  uint64_t dataEnd() const { return dataEnd_; }
  // Whether the data file still holds the sampled lead-ins and the metadata.
  bool LeadInsUnchanged(zrfFile& file);
  // Whether the file's model holds as many objects as the walk left there
  // (nothing was added to it since), none linked to a twin or with
  // scalers built.
  bool ModelAsLeft(const zrfFile& file) const;

  std::unique_ptr<zrfSegmentMerger> merger;

 private:
  // A range of the data file to read into `into`.
  struct zrfSpan {
    uint64_t at;
    uint64_t length;
    uint8_t* into;
  };
  // The sampled lead-ins from the `from`th on and the last complete one,
  // each to its place in `bytes` (laid out as leadIns_).
  std::vector<zrfSpan> LeadInSpans(uint8_t* bytes, size_t from) const;
  // Reads every span; false when one is not wholly in the file.
  static bool ReadSpans(zrfFile& file, std::vector<zrfSpan>& spans);
  // Keeps a segment's metadata for LeadInsUnchanged, or, past the limits,
  // gives up keeping any.
  void KeepMetadata(uint64_t segmentStart, const uint8_t* metadata, uint64_t length);

  bool kept_ = false;
  bool canGoOn_ = false;
  bool cut_ = false;
  uint64_t dataEnd_ = 0;
  uint64_t lastLeadIn_ = 0;
  uint64_t nextSample_ = 0;
  std::vector<uint64_t> sampled_;  // lead-in starts, the last complete one not among them
  std::vector<uint8_t> leadIns_;   // those lead-ins and the last complete one's
  size_t checkedSamples_ = 0;      // how many of them LeadInsUnchanged() found unchanged
  // Where each segment's metadata starts in the data file and its length;
  // the bytes, one after another.
  bool metadataTooLarge_ = false;
  std::vector<std::pair<uint64_t, uint64_t>> metadataSpans_;
  std::vector<uint8_t> metadata_;
  uint64_t objectSlots_ = 0;
  uint64_t objectCount_ = 0;
};
