/*
 * Steps through a file's segments by decoding each lead-in and moving to the end computed from it.
 * A lead-in is looked for among the remembered ones, then in the current window, and only then
 * read from the file.
 */
#include "maint/zrfLeadInScan.h"

#include <algorithm>
#include <cerrno>

#include "base/zrfThrow.h"
#include "io/zrfFileHandle.h"

namespace {

// Segments shorter than this are read through a window of kWindowSize: it
// then holds many lead-ins, and copying what lies between them costs less
// than a read per lead-in.
constexpr uint64_t kSmallSegment = 2048;
constexpr uint64_t kWindowSize = 65536;

// Clamping keeps an overflowing offset from wrapping back to a place already passed; the end then
// lies past the file and the walk stops.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

const uint8_t* zrfLeadInScan::LeadInBytes() {
  // Offsets are subtracted rather than added so that nothing overflows. With a window of 65536
  // bytes from 0 and position 65520, 16 bytes are left, fewer than the 28 needed, so a new read
  // follows.
  if (position_ >= windowStart_ && position_ - windowStart_ <= windowLength_ &&
      windowLength_ - (position_ - windowStart_) >= LEAD_IN_SIZE) {
    return window_.data() + (position_ - windowStart_);
  }
  const uint64_t want = lastSegmentLength_ != 0 && lastSegmentLength_ < kSmallSegment
                            ? std::min(kWindowSize, size_ - position_)
                            : LEAD_IN_SIZE;
  window_.resize(want);
  windowStart_ = position_;
  // Stays 0 until the read succeeds, so old bytes cannot pass for this position after a failure.
  windowLength_ = 0;
  uint64_t got = 0;
  errno = 0;
  handle_.ReadAt(window_.data(), position_, want, &got);
  if (got < LEAD_IN_SIZE) zrfRaise(ZRF_ERR_READ_FAILED);
  windowLength_ = got;
  return window_.data();
}

const uint8_t* zrfLeadInScan::Remembered() const {
  if (memoStarts_.empty() || position_ > memoStarts_.back()) return nullptr;
  const auto at = std::lower_bound(memoStarts_.begin(), memoStarts_.end(), position_);
  if (at == memoStarts_.end() || *at != position_) return nullptr;
  return memoBytes_[static_cast<size_t>(at - memoStarts_.begin())].data();
}

void zrfLeadInScan::Keep(const uint8_t* bytes) {
  if (!remember_ || memoStarts_.size() >= kMemoEntries) return;
  // Appending only past the last entry keeps the starts sorted for the binary search.
  if (!memoStarts_.empty() && position_ <= memoStarts_.back()) return;
  memoStarts_.push_back(position_);
  memoBytes_.emplace_back();
  std::copy(bytes, bytes + LEAD_IN_SIZE, memoBytes_.back().begin());
}

bool zrfLeadInScan::Next(zrfSegmentSpan* segment) {
  if (position_ >= size_) return false;
  if (size_ - position_ < LEAD_IN_SIZE) zrfRaise(ZRF_ERR_READ_FAILED);
  const uint8_t* bytes = Remembered();
  if (bytes == nullptr) {
    bytes = LeadInBytes();
    Keep(bytes);
  }

  segment->start = position_;
  segment->leadIn = zrfDecodeLeadIn(bytes, LEAD_IN_SIZE);
  const uint64_t body = position_ + LEAD_IN_SIZE;
  // With a lead-in at 0, rawDataOffset 100 and nextSegmentOffset 500, the segment ends at 128 in
  // an index file and at 528 in a data file.
  if (indexFile_) {
    segment->end = SaturatingAdd(body, segment->leadIn.rawDataOffset);
  } else {
    segment->end = segment->leadIn.Unfinished() ? size_ : SaturatingAdd(body, segment->leadIn.nextSegmentOffset);
  }
  lastSegmentLength_ = segment->end - segment->start;
  position_ = segment->end;
  return true;
}

// Leaves the scan after the last segment counted, so callers seek before their next walk.
uint64_t zrfCountSegments(zrfLeadInScan& scan, uint64_t from, uint64_t to, uint64_t limit) {
  scan.Seek(from);
  uint64_t count = 0;
  zrfSegmentSpan segment;
  while (count < limit && scan.Position() < to && scan.Next(&segment)) ++count;
  return count;
}

bool zrfStartsObjectList(const zrfLeadIn& leadIn) {
  return leadIn.Has(TOC_HAS_METADATA) && leadIn.Has(TOC_NEW_OBJECT_LIST);
}
