#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format/zrfLeadIn.h"

class zrfFileHandle;

// One segment as its lead-in describes it.
struct zrfSegmentSpan {
  uint64_t start = 0;
  // Where the next segment starts in the scanned file: the end of the file
  // for an unfinished segment, all ones when the offsets overflow.
  uint64_t end = 0;
  zrfLeadIn leadIn;
};

// Walks the lead-ins of a data or index file from a position on with
// positioned reads (the handle's own position is not used): the 28 bytes of
// each lead-in where segments are large, a window holding many lead-ins
// where they are small. A scan told to remember keeps the lead-ins of the
// first kMemoEntries segments it walks, so that walking them again (planning
// pieces walks the same stretch several times) reads nothing; the file must
// not change while such a scan lives.
class zrfLeadInScan {
 public:
  static constexpr uint64_t kMemoEntries = 1u << 19;

  // `indexFile`: segments of an index file hold only their metadata.
  zrfLeadInScan(zrfFileHandle& handle, uint64_t size, bool indexFile = false)
      : handle_(handle), size_(size), indexFile_(indexFile) {}

  // From now on lead-ins read are kept for later walks.
  void Remember() { remember_ = true; }
  void Seek(uint64_t position) { position_ = position; }
  uint64_t Position() const { return position_; }

  // Reads the lead-in at the current position and moves past its segment.
  // False at the end of the file. A lead-in cut off by the end of the file
  // fails with ZRF_ERR_READ_FAILED, one that does not decode with its code.
  bool Next(zrfSegmentSpan* segment);

 private:
  // The lead-in at the current position: from the window when it holds it,
  // else read, through a new window after a small segment.
  const uint8_t* LeadInBytes();
  // The kept lead-in at the current position; null when there is none.
  const uint8_t* Remembered() const;
  void Keep(const uint8_t* bytes);

  zrfFileHandle& handle_;
  uint64_t size_;
  bool indexFile_;
  uint64_t position_ = 0;
  bool remember_ = false;
  uint64_t lastSegmentLength_ = 0;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
  uint64_t windowLength_ = 0;
  std::vector<uint64_t> memoStarts_;  // ascending
  std::vector<std::array<uint8_t, LEAD_IN_SIZE>> memoBytes_;
};

// The number of segments that start in [from, to), counting no further than
// `limit`.
uint64_t zrfCountSegments(zrfLeadInScan& scan, uint64_t from, uint64_t to, uint64_t limit);

// A segment that starts a new object list with its metadata: a file can be
// cut before it without changing what any later segment means.
bool zrfStartsObjectList(const zrfLeadIn& leadIn);
